// The camera pass of RenderSystem: which renderers a camera draws and in what order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/GraphicsState.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
struct DrawItem {
    Renderer* renderer;
    size_t slot;
    Material* material;
    int queue;
    int sortingOrder;
    float distance;
    bool hidden = false;
};

// A mesh draw as far as what it covers goes: the same mesh, placed by the same matrix and the
// same shader, covers exactly the same texels.
struct Coverage {
    const Mesh* mesh;
    const Shader* shader;
    Matrix4x4 model;
    bool operator==(const Coverage& o) const {
        return mesh == o.mesh && shader == o.shader && std::memcmp(model.m, o.model.m, sizeof model.m) == 0;
    }
};
struct CoverageHash {
    size_t operator()(const Coverage& c) const {
        size_t h = std::hash<const void*>()(c.mesh) ^ (std::hash<const void*>()(c.shader) << 1);
        for (float f : c.model.m) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            h = h * 1099511628211ull ^ bits;
        }
        return h;
    }
};

// Marks the draws that a later draw of the pass wholly paints over: the same coverage, and a
// material that sets every texel it covers to its own value. Skipping them leaves the image as
// it was. Only where that holds to the bit: a target without a depth buffer (no depth test can
// turn the later draw away) and an orthographic view (attributes that are constant over a
// triangle interpolate exactly).
void MarkHiddenDraws(std::vector<DrawItem>& items, const Camera& cam) {
    if (!cam.targetTexture || cam.targetTexture->depthBits() != 0 || !cam.orthographic) return;
    static thread_local std::unordered_set<Coverage, CoverageHash> covered;
    covered.clear();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* mr = dynamic_cast<MeshRenderer*>(it->renderer);
        if (!mr || !mr->mesh || !it->material->shader()) continue;
        Coverage c{mr->mesh.get(), it->material->shader().get(), mr->transform().localToWorldMatrix()};
        if (covered.count(c))
            it->hidden = true;
        else if (it->material->ReplacesWhatItCovers(*mr->mesh))
            covered.insert(c);
    }
}
// The smallest rectangle of whole pixels of a w x h target that holds r (viewport units).
void ScissorTo(const Rect& r, int w, int h) {
    const int x0 = std::clamp(static_cast<int>(std::floor(r.xMin() * static_cast<float>(w))), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(r.yMin() * static_cast<float>(h))), 0, h);
    const int x1 = std::clamp(static_cast<int>(std::ceil(r.xMax() * static_cast<float>(w))), x0, w);
    const int y1 = std::clamp(static_cast<int>(std::ceil(r.yMax() * static_cast<float>(h))), y0, h);
    glScissor(x0, y0, x1 - x0, y1 - y0);
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// True when the box lies wholly beyond one side of the view volume, by a margin that covers
// rounding: such a draw would put no texel on the target.
bool OutsideView(const Vector4 (&c)[8]) {
    int outside[6] = {};
    for (int i = 0; i < 8; ++i) {
        const float w = std::fabs(c[i].w) * 1.001f + 1e-5f;
        outside[0] += c[i].x > w, outside[1] += c[i].x < -w;
        outside[2] += c[i].y > w, outside[3] += c[i].y < -w;
        outside[4] += c[i].z > w, outside[5] += c[i].z < -w;
    }
    for (int n : outside)
        if (n == 8) return true;
    return false;
}

// Where a renderer's world box lies in the view, from its eight corners in clip space; kept
// on the renderer while the box and the view-projection stay the same. Most renderers of a
// long level stand still under a still camera.
const Renderer::ViewPlacement& PlaceInView(const Renderer& r, const Vector3& lo, const Vector3& hi,
                                           const Matrix4x4& viewProjection) {
    Renderer::ViewPlacement& p = r.viewPlacement;
    if (p.known && SameBits(p.boxMin, lo) && SameBits(p.boxMax, hi) &&
        SameBits(p.viewProjection, viewProjection))
        return p;
    Vector4 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = viewProjection * Vector4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1);
    p.outsideView = OutsideView(c);
    p.behind = false;
    p.x0 = 2, p.y0 = 2, p.x1 = -1, p.y1 = -1;
    for (int i = 0; i < 8; ++i) {
        if (c[i].w <= 1e-6f) {
            p.behind = true;
            break;
        }
        const float x = (c[i].x / c[i].w + 1) * 0.5f, y = (c[i].y / c[i].w + 1) * 0.5f;
        p.x0 = std::min(p.x0, x), p.y0 = std::min(p.y0, y), p.x1 = std::max(p.x1, x),
        p.y1 = std::max(p.y1, y);
    }
    p.boxMin = lo;
    p.boxMax = hi;
    p.viewProjection = viewProjection;
    p.known = true;
    return p;
}

// True when the box lies, in the image, wholly outside every region (viewport units) by more
// than a rounding margin: on a pass limited to those regions its texels keep what they held,
// so it is not drawn. A box that reaches behind the camera is drawn.
bool OutsideRegions(const Renderer::ViewPlacement& p, const std::vector<Rect>& regions) {
    if (p.behind) return false;
    constexpr float kMargin = 1e-4f;
    for (const Rect& g : regions)
        if (p.x0 <= g.xMax() + kMargin && g.xMin() <= p.x1 + kMargin && p.y0 <= g.yMax() + kMargin &&
            g.yMin() <= p.y1 + kMargin)
            return false;
    return true;
}

Rect Bounds(const std::vector<Rect>& rects) {
    float x0 = rects[0].xMin(), y0 = rects[0].yMin(), x1 = rects[0].xMax(), y1 = rects[0].yMax();
    for (const Rect& r : rects) {
        x0 = std::min(x0, r.xMin()), y0 = std::min(y0, r.yMin());
        x1 = std::max(x1, r.xMax()), y1 = std::max(y1, r.yMax());
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

void RenderSystem::CollectCameras() {
    cameras_.clear();
    for (auto* c : Ctx().graphics().cameras)
        if (c->isActiveAndEnabled() && (c->targetTexture || screenDraw_)) cameras_.push_back(c);
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

bool RenderSystem::FirstScreenCameraClearsIt() const {
    for (const Camera* c : cameras_)
        if (!c->targetTexture) return c->clearFlags == Camera::ClearFlags::SolidColor && !c->limitToRegions;
    return false;
}

void RenderSystem::RenderCamera(Camera& cam) {
    if (!gl::HasContext()) return;
    if (cam.limitToRegions && cam.regions.empty()) return;
    RenderTexture* target = cam.targetTexture.get();
    RenderTexture::SetActive(target);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    auto clear = [&cam] {
        if (cam.clearFlags == Camera::ClearFlags::SolidColor) {
            Color c = cam.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClearDepthf(1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.clearFlags == Camera::ClearFlags::Depth) {
            glClearDepthf(1);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
    };
    if (cam.limitToRegions) {
        const int w = cam.pixelWidth(), h = cam.pixelHeight();
        glEnable(GL_SCISSOR_TEST);
        for (const Rect& r : cam.regions) {
            ScissorTo(r, w, h);
            clear();
        }
        ScissorTo(Bounds(cam.regions), w, h);
    } else {
        clear();
    }
    glFrontFace(GL_CW);  // meshes wind clockwise as seen from the front

    RenderView view;
    view.camera = &cam;
    view.viewProjection = cam.viewProjectionMatrix();
    const Transform& t = cam.transform();
    view.position = t.position();
    view.forward = t.forward();
    view.right = t.right();
    view.up = t.up();

    GraphicsState& s = Ctx().graphics();
    static thread_local std::vector<DrawItem> items;
    items.clear();
    // Preparing may enable or disable renderers; walk a snapshot.
    static thread_local std::vector<Renderer*> renderers;
    renderers.assign(s.renderers.begin(), s.renderers.end());
    for (auto* r : renderers) {
        if (!r->isActiveAndEnabled() || r->isDestroyed() || cam.Culls(r->sceneObject().layer())) continue;
        if (r->HasNothingToDraw()) continue;
        Vector3 lo, hi;
        if (r->WorldBounds(lo, hi)) {
            const Renderer::ViewPlacement& p = PlaceInView(*r, lo, hi, view.viewProjection);
            if (p.outsideView || (cam.limitToRegions && OutsideRegions(p, cam.regions))) continue;
        }
        r->PrepareDraw(view);
        Vector3 p = r->sortPosition();
        float dist = Vector3::Dot(p - view.position, view.forward);
        for (size_t i = 0; i < r->sharedMaterials.size(); ++i) {
            Material* m = r->sharedMaterials[i].get();
            if (!m) continue;
            items.push_back({r, i, m, m->renderQueue(), r->sortingOrder, dist, false});
        }
    }
    // Opaque queues first, by queue; then the transparent ones (3000 and above) by sorting
    // order, queue, and back to front.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        bool at = a.queue >= 3000, bt = b.queue >= 3000;
        if (at != bt) return bt;
        if (!at) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    MarkHiddenDraws(items, cam);
    for (auto& it : items)
        if (!it.hidden) it.renderer->Draw(view, it.slot, *it.material);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    ++camerasLastFrame_;
    gl::Check("RenderSystem::RenderCamera");
}

}  // namespace engine
