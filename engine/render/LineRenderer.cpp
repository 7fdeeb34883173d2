/*
 * Turns a list of points into a camera-facing ribbon mesh. PrepareDraw rebuilds that mesh for one
 * view, and Draw then submits what it left, so it has to run first for each view. The setters only
 * change the points, which the ribbon picks up at the next PrepareDraw.
 */
#include "engine/render/LineRenderer.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace engine {

void LineRenderer::DescribeFields(FieldList<LineRenderer>& f) {
    DescribeRendererFields(f);
    f.Add("positions", &LineRenderer::positions_);
    f.Add("startColor", &LineRenderer::startColor);
    f.Add("endColor", &LineRenderer::endColor);
    f.Add("startWidth", &LineRenderer::startWidth);
    f.Add("endWidth", &LineRenderer::endWidth);
    f.Add("loop", &LineRenderer::loop);
    f.Add("useWorldSpace", &LineRenderer::useWorldSpace);
}

LineRenderer::LineRenderer() : mesh_(std::make_shared<Mesh>()) {}

// A negative count becomes 0. Growing appends default points, and shrinking keeps the leading
// ones.
void LineRenderer::SetPositionCount(int n) {
    positions_.resize(static_cast<size_t>(n < 0 ? 0 : n));
}

void LineRenderer::SetPosition(int i, Vector3 p) {
    if (i >= 0 && i < positionCount()) positions_[static_cast<size_t>(i)] = p;
}

Vector3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? positions_[static_cast<size_t>(i)] : Vector3{};
}

// Averages the points and transforms the mean once, instead of transforming each point.
Vector3 LineRenderer::sortPosition() const {
    if (positions_.empty()) return transform().position();
    Vector3 sum;
    for (auto& p : positions_) sum += p;
    sum = sum / float(positions_.size());
    return useWorldSpace ? sum : transform().TransformPoint(sum);
}

void LineRenderer::PrepareDraw(const RenderView& view) {
    Mesh& m = *mesh_;
    m.Clear();
    // The mesh is already cleared here, so Draw finds no triangles and skips the line.
    if (positions_.size() < 2) return;
    std::vector<Vector3> pts;
    pts.reserve(positions_.size() + 1);
    Matrix4x4 toWorld = transform().localToWorldMatrix();
    for (auto& p : positions_) pts.push_back(useWorldSpace ? p : toWorld.MultiplyPoint3x4(p));
    if (loop) pts.push_back(pts.front());
    std::vector<float> along(pts.size(), 0);
    for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
    // When all points coincide the length is 0; dividing by 1 instead gives t = 0 everywhere.
    float total = along.back() > 0 ? along.back() : 1;
    bool ortho = view.camera && view.camera->orthographic;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector3 prev = pts[i > 0 ? i - 1 : i], next = pts[i + 1 < pts.size() ? i + 1 : i];
        // The closing point repeats the first, so both take their neighbours across the seam and
        // get the same tangent. Without this the ribbon's two ends would not line up.
        if (loop && pts.size() > 2 && (i == 0 || i + 1 == pts.size())) {
            prev = pts[pts.size() - 2];
            next = pts[1];
        }
        Vector3 tangent = (next - prev).normalized();
        Vector3 toEye = ortho ? -view.forward : (view.position - pts[i]).normalized();
        Vector3 side = Vector3::Cross(tangent, toEye).normalized();
        // The cross product vanishes where the line runs straight at the eye, so the view's right
        // axis gives the ribbon a direction.
        if (side.sqrMagnitude() < 1e-8f) side = view.right;
        float t = along[i] / total;
        // Widths 1 to 3 at t = 0.5 give w = 2, so the two vertices lie 1 to either side of the
        // point.
        float w = startWidth + (endWidth - startWidth) * t;
        Color c = Color::Lerp(startColor, endColor, t);
        m.vertices.push_back(pts[i] - side * (w * 0.5f));
        m.vertices.push_back(pts[i] + side * (w * 0.5f));
        m.uv.push_back({t, 0});
        m.uv.push_back({t, 1});
        m.colors.push_back(c);
        m.colors.push_back(c);
        m.normals.push_back(toEye);
        m.normals.push_back(toEye);
    }
    for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
        // Each point owns two vertices, so segment 1 uses 2, 3, 4 and 5.
        uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
        // Both windings: the ribbon is seen from whichever side faces the camera.
        m.triangles.insert(m.triangles.end(), {a, b, c, b, d, c, a, c, b, b, c, d});
    }
    m.MarkChanged();
}

void LineRenderer::Draw(const RenderView& view, size_t, Material& mat) {
    if (mesh_->triangles.empty()) return;
    // The vertices are already in world space, hence the identity matrix.
    DrawMesh(view, *mesh_, Matrix4x4::identity(), mat);
}

}  // namespace engine
