/*
 * Works out which rectangles of a camera's view will hold marks and which draws lie in each.
 * Collect boxes each visible renderer in world space, projects the box to viewport units, adds it
 * to a set of disjoint rectangles and finally groups the draws by rectangle. SameFixed then
 * compares a rectangle with one of another set to tell whether the same unchanging draws lie
 * there. Mesh measurements carry over from one Collect to the next while the view and padding stay
 * the same.
 */
#include "game/painting/PaintRegions.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/render/GraphicsState.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

using namespace engine;

namespace {

// Starts inside out, so the first Add sets both corners and a box that was given nothing reports
// empty.
struct Box {
    Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max()};
    Vector3 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                -std::numeric_limits<float>::max()};
    void Add(Vector3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void Add(Vector3 p, float r) {
        Add(p - Vector3(r, r, r));
        Add(p + Vector3(r, r, r));
    }
    bool empty() const { return min.x > max.x; }
};

// A shader whose output depends only on the draw's own values: no texture (whose texels may
// change), no time, no light.
bool ReadsOnlyItsValuesNow(const Shader& s) {
    return s.samplers().empty() && !s.FindUniform(ShaderIds::Time()) &&
           !s.FindUniform(ShaderIds::LightDir()) && !s.FindUniform(ShaderIds::LightColor()) &&
           !s.FindUniform(ShaderIds::Ambient());
}

// The rectangle (viewport units, widened by `padding` and kept inside the view) that holds a
// world box; false when the box is empty or lies outside the view.
bool ViewRect(const Box& box, const Camera::ViewportMapping& toViewport, float padding, Rect& rect) {
    if (box.empty()) return false;
    Vector2 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vector2 hi(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
    // Bits 0, 1 and 2 of i choose the x, y and z side, so i = 5 takes max x, min y and max z.
    for (int i = 0; i < 8; ++i) {
        Vector3 v = toViewport(Vector3(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                                       i & 4 ? box.max.z : box.min.z));
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    lo = {std::max(lo.x - padding, 0.0f), std::max(lo.y - padding, 0.0f)};
    hi = {std::min(hi.x + padding, 1.0f), std::min(hi.y + padding, 1.0f)};
    // With padding 0.01, a box from 1.1 to 1.3 in x gives lo 1.09 and hi 1 and is rejected, while
    // a flat one at 0.5 becomes 0.49 to 0.51 and is kept.
    if (hi.x <= lo.x || hi.y <= lo.y) return false;  // outside the view
    rect = Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    return true;
}

// All eight corners are transformed, since under a rotation any of them may become the outermost.
Box MeshBox(const Matrix4x4& m, Vector3 a, Vector3 b) {
    Box box;
    for (int i = 0; i < 8; ++i)
        box.Add(m.MultiplyPoint3x4(Vector3(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z)));
    return box;
}

Box LineBox(const LineRenderer& lr) {
    Box box;
    const float r = 0.5f * std::max(lr.startWidth, lr.endWidth);
    for (const Vector3& p : lr.positions())
        box.Add(lr.useWorldSpace ? p : lr.transform().TransformPoint(p), r);
    return box;
}

Box ParticlesBox(const ParticleSystemRenderer& renderer, const ParticleSystem& ps) {
    Box box;
    const bool local = ps.main.simulationSpace == ParticleSystem::SimulationSpace::Local;
    const Vector3 origin = renderer.transform().position();
    const Quaternion rot = renderer.transform().rotation();
    // Quads of a particle's size at most (times the growth over its life), any way they face.
    const float grow = std::max(1.0f, ps.main.endSizeMultiplier) * 0.75f;
    for (const auto& p : ps.particles())
        box.Add(local ? origin + rot * p.position : p.position, p.size * grow);
    return box;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool Overlap(const Rect& a, const Rect& b) {
    // Touching edges count as overlap, so rectangles that share a border are merged.
    return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax();
}

Rect Union(const Rect& a, const Rect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

bool PaintRegions::ReadsOnlyItsValues(const Shader& s) {
    // The stamp is the key, not the shader's address, so a changed stamp makes the question be
    // asked again.
    const uint64_t stamp = s.uniformsStamp();
    for (const auto& [known, answer] : _shaderAnswers)
        if (known == stamp) return answer;
    if (_shaderAnswers.size() >= 64) _shaderAnswers.clear();  // shaders built again and again
    const bool answer = ReadsOnlyItsValuesNow(s);
    _shaderAnswers.emplace_back(stamp, answer);
    return answer;
}

// Needs a renderer with a mesh. The draw is fixed only with at most two materials, each having a
// shader that reads only its own values. The first material that fails ends the list, so
// materialCount tells how many slots were written.
void PaintRegions::DescribeMeshDraw(const MeshRenderer& mr, const Matrix4x4& model, Draw& d) {
    d.renderer = &mr;
    d.mesh = mr.mesh.get();
    d.meshStamp = mr.mesh->stamp();
    d.model = model;
    d.sortingOrder = mr.sortingOrder;
    d.fixed = mr.sharedMaterials.size() <= 2;
    d.materialCount = 0;
    for (const auto& m : mr.sharedMaterials) {
        if (!m || !m->shader() || !ReadsOnlyItsValues(*m->shader()) || d.materialCount == 2) {
            d.fixed = false;
            break;
        }
        d.materials[d.materialCount] = m.get();
        d.materialStamps[d.materialCount] = m->stamp();
        ++d.materialCount;
    }
}

// The renderers keep their order in the list from frame to frame, but for those enabled since
// (added at the end) and those disabled (taken out): the walk looks a little way ahead.
const PaintRegions::Known* PaintRegions::FindKnown(const Renderer* r) {
    // A match moves the cursor past it, and a miss leaves it in place, so a newly enabled renderer
    // does not lose the position of those after it. With the cursor at 4 and renderers 4 to 6
    // disabled, entry 7 is found and the cursor becomes 8. One further ahead than the window is
    // just measured afresh.
    constexpr size_t kLookAhead = 16;
    const size_t end = std::min(_knownCount, _knownCursor + kLookAhead);
    for (size_t k = _knownCursor; k < end; ++k)
        if (_known[k].renderer == r) {
            _knownCursor = k + 1;
            return &_known[k];
        }
    return nullptr;
}

void PaintRegions::Collect(const Camera& camera, float padding) {
    Reset();
    GraphicsState* gs = &engine::Ctx().graphics();
    const Camera::ViewportMapping toViewport = camera.viewportMapping();
    // Stored rectangles hold for one view and padding only, so a change of either leaves none to
    // match.
    if (!SameBits(toViewport, _knownView) || !SameBits(padding, _knownPadding)) _knownCount = 0;
    _knownView = toViewport;
    _knownPadding = padding;
    _knownCursor = 0;
    // Entries are overwritten in place (the lists only grow), every field that a later match
    // reads being written.
    if (_knownNext.size() < gs->renderers.size()) _knownNext.resize(gs->renderers.size());
    size_t count = 0;
    _found.clear();
    _foundIn.clear();
    for (Renderer* r : gs->renderers) {
        if (!r || !r->isActiveAndEnabled() || camera.Culls(r->sceneObject().layer())) continue;
        const Known* was = FindKnown(r);
        Known& k = _knownNext[count++];
        k.renderer = r;
        // An address may be reused by a renderer of another class, so the stored kind counts only
        // if the dynamic type matches as well.
        k.type = &typeid(*r);
        // Must be cleared because the entry may hold values from an earlier frame. Only meshes set
        // it again; line and particle boxes are computed at each call.
        k.measured = false;
        if (was && was->type == k.type)
            k.kind = was->kind;
        else if (dynamic_cast<MeshRenderer*>(r))
            k.kind = Kind::Mesh;
        else if (dynamic_cast<LineRenderer*>(r))
            k.kind = Kind::Line;
        else if (dynamic_cast<ParticleSystemRenderer*>(r))
            k.kind = Kind::Particles;
        else
            k.kind = Kind::Unknown;
        Rect rect;
        switch (k.kind) {
            case Kind::Mesh: {
                auto* mr = static_cast<MeshRenderer*>(r);
                if (!mr->mesh) continue;
                k.model = mr->transform().localToWorldMatrix();
                k.boundsMin = mr->mesh->boundsMin;
                k.boundsMax = mr->mesh->boundsMax;
                if (was && was->measured && SameBits(was->model, k.model) &&
                    SameBits(was->boundsMin, k.boundsMin) && SameBits(was->boundsMax, k.boundsMax)) {
                    k.inView = was->inView;
                    k.rect = was->rect;
                } else {
                    k.inView =
                        ViewRect(MeshBox(k.model, k.boundsMin, k.boundsMax), toViewport, padding, k.rect);
                }
                // Set for meshes outside the view too, so that an unmoved one is ruled out next
                // time without projecting its box.
                k.measured = true;
                if (!k.inView) continue;
                rect = k.rect;
                DescribeMeshDraw(*mr, k.model, _found.emplace_back());
                break;
            }
            case Kind::Line:
                if (!ViewRect(LineBox(*static_cast<LineRenderer*>(r)), toViewport, padding, rect)) continue;
                _found.emplace_back().renderer = r;
                break;
            case Kind::Particles: {
                auto* pr = static_cast<ParticleSystemRenderer*>(r);
                const ParticleSystem* ps = pr->system();
                if (!ps || ps->particles().empty()) continue;  // nothing drawn: an empty box
                if (!ViewRect(ParticlesBox(*pr, *ps), toViewport, padding, rect)) continue;
                _found.emplace_back().renderer = r;
                break;
            }
            case Kind::Unknown:
                // It may cover the whole view.
                SetWhole();
                // The walk ends early with _knownNext only partly filled, so the next call starts
                // without stored measurements.
                _knownCount = 0;
                return;
        }
        // Each path to this point has added one entry to _found, which keeps the two lists
        // parallel. The node stays valid when later additions absorb this rectangle.
        _foundIn.push_back(AddRect(rect));
    }
    std::swap(_known, _knownNext);
    _knownCount = count;
    // Each draw lies in the merged rectangle that took its own; grouped by rectangle, they
    // keep the renderer list's order.
    _rectOfRoot.resize(_parent.size());
    // Only slots of live roots are written. The others may be stale but are not read, since each
    // node leads to the root of a rectangle still in the list.
    for (size_t i = 0; i < _rects.size(); ++i) _rectOfRoot[Root(_rectNode[i])] = i;
    // A counting sort. Draws in rectangles 1, 0 and 1 give the counts 0, 1, 2, which add up to the
    // starts 0, 1, 3; rectangle i owns the draws from _drawStart[i] up to _drawStart[i + 1].
    _drawStart.assign(_rects.size() + 1, 0);
    for (size_t k = 0; k < _found.size(); ++k) {
        _foundIn[k] = _rectOfRoot[Root(_foundIn[k])];
        ++_drawStart[_foundIn[k] + 1];
    }
    for (size_t i = 0; i < _rects.size(); ++i) _drawStart[i + 1] += _drawStart[i];
    _draws.resize(_found.size());
    // The write positions are a copy, so the starts survive for SameFixed. In the example above
    // the draws land in slots 1, 0 and 2.
    _fill.assign(_drawStart.begin(), _drawStart.end() - 1);
    for (size_t k = 0; k < _found.size(); ++k) _draws[_fill[_foundIn[k]]++] = _found[k];
}

// The stamps catch a mesh or material edited in place, which equal pointers would hide.
bool PaintRegions::Draw::SameAs(const Draw& o) const {
    if (renderer != o.renderer || mesh != o.mesh || meshStamp != o.meshStamp ||
        sortingOrder != o.sortingOrder || materialCount != o.materialCount || fixed != o.fixed ||
        std::memcmp(model.m, o.model.m, sizeof model.m) != 0)
        return false;
    for (int i = 0; i < materialCount; ++i)
        if (materials[i] != o.materials[i] || materialStamps[i] != o.materialStamps[i]) return false;
    return true;
}

// The indices must be in range. Draws are compared in order, as blending may depend on it, and a
// single draw that is not fixed makes the answer no.
bool PaintRegions::SameFixed(size_t i, const PaintRegions& other, size_t j) const {
    if (!_drawsKnown || !other._drawsKnown) return false;
    const Rect& a = _rects[i];
    const Rect& b = other._rects[j];
    if (a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height) return false;
    const size_t n = _drawStart[i + 1] - _drawStart[i];
    if (n != other._drawStart[j + 1] - other._drawStart[j]) return false;
    for (size_t k = 0; k < n; ++k) {
        const Draw& d = _draws[_drawStart[i] + k];
        if (!d.fixed || !d.SameAs(other._draws[other._drawStart[j] + k])) return false;
    }
    return true;
}

// Overlapping rectangles are merged, so that no texel is laid down twice.
void PaintRegions::Add(Rect r) {
    // This rectangle comes without a draw, so the grouping no longer describes the set and
    // SameFixed must refuse it.
    _drawsKnown = false;
    AddRect(r);
}

// The new rectangle takes in every one it overlaps (growing, it may reach more), so the
// rectangles stay disjoint. Each rectangle remembers the additions merged into it.
size_t PaintRegions::AddRect(Rect r) {
    const size_t node = _parent.size();
    _parent.push_back(node);
    for (size_t i = 0; i < _rects.size();) {
        if (!Overlap(_rects[i], r)) {
            ++i;
            continue;
        }
        const Rect merged = Union(r, _rects[i]);
        // Merged into one that it does not widen, it is that one, which overlaps no other:
        // the scan is over.
        const bool grew = !SameBits(merged, _rects[i]);
        r = merged;
        // Hanging the absorbed root under the new node keeps nodes handed out earlier leading to
        // the live rectangle.
        _parent[Root(_rectNode[i])] = node;
        _rects.erase(_rects.begin() + static_cast<long>(i));
        _rectNode.erase(_rectNode.begin() + static_cast<long>(i));
        // Growth can reach a rectangle already passed. Adding x 0 to 0.2, y 0 to 0.2 passes one at
        // x 0.3 to 0.4, y 0 to 0.05, then takes in one at x 0.1 to 0.5, y 0.1 to 0.2; the union
        // now overlaps the one passed.
        i = grew ? 0 : _rects.size();
    }
    _rects.push_back(r);
    _rectNode.push_back(node);
    // Callers get a node rather than an index, because erasing merged entries shifts the indices.
    return node;
}

// Climbs to the node that is its own parent, pointing visited nodes at their grandparents so that
// later climbs are shorter.
size_t PaintRegions::Root(size_t node) {
    while (_parent[node] != node) node = _parent[node] = _parent[_parent[node]];
    return node;
}

// The other set must be a different object, since Add changes the list being walked.
void PaintRegions::Include(const PaintRegions& other) {
    for (const Rect& r : other._rects) Add(r);
}

Rect PaintRegions::bounds() const {
    if (_rects.empty()) return Rect();
    // Starts from a real rectangle, since an empty one at the origin would stretch the bounds to
    // 0, 0.
    Rect b = _rects[0];
    for (const Rect& r : _rects) b = Union(b, r);
    return b;
}

// The rectangles are disjoint, so the plain sum counts no part of the view twice.
float PaintRegions::area() const {
    float a = 0;
    for (const Rect& r : _rects) a += r.width * r.height;
    return a;
}
