/*
 * Builds a camera's view and projection matrices from its fields and transform, and converts
 * points between world, viewport and screen space. World points pass through the view matrix, the
 * projection and the divide by w; the way back is worked out from the view's half extents and the
 * transform's axes. Both matrices are kept beside the values they were made from and rebuilt when
 * those differ. An enabled camera is listed in the context's graphics state, which main()
 * searches.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <cstring>

#include "engine/core/SimMath.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GraphicsState.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void Camera::DescribeFields(FieldList<Camera>& f) {
    f.Add("fieldOfView", &Camera::fieldOfView);
    f.Add("orthographic", &Camera::orthographic);
    f.Add("orthographicSize", &Camera::orthographicSize);
    f.Add("nearClipPlane", &Camera::nearClipPlane);
    f.Add("farClipPlane", &Camera::farClipPlane);
    f.Add("clearFlags", &Camera::clearFlags);
    f.Add("backgroundColor", &Camera::backgroundColor);
    f.Add("cullingMask", &Camera::cullingMask);
    f.Add("targetTexture", &Camera::targetTexture);
    f.Add("depth", &Camera::depth);
    f.Add("fixedAspect", &Camera::fixedAspect);
}

void Camera::OnEnable() {
    GraphicsState::AddUnique(context().graphics().cameras, this);
}
void Camera::OnDisable() {
    // Unlike OnEnable this copes with there being no graphics state, and then has nothing to
    // remove.
    if (auto* s = GraphicsState::Find()) GraphicsState::Remove(s->cameras, this);
}
void Camera::OnDestroy() {
    OnDisable();
}

Camera* Camera::main() {
    GraphicsState* s = &Ctx().graphics();
    // The order of the list decides between several tagged cameras; depth plays no part.
    for (auto* c : s->cameras)
        if (c->isActiveAndEnabled() && c->sceneObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

int Camera::pixelWidth() const {
    if (targetTexture) return targetTexture->width();
    return context().screen.width;
}
int Camera::pixelHeight() const {
    if (targetTexture) return targetTexture->height();
    return context().screen.height;
}
float Camera::aspect() const {
    if (fixedAspect > 0) return fixedAspect;
    return pixelHeight() > 0 ? float(pixelWidth()) / float(pixelHeight()) : 1.0f;
}

namespace {

// Bit for bit: -0 and 0 (or two NaNs) may give matrices that differ in their bits.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

Matrix4x4 Camera::projectionMatrix() const {
    // A key is 5 floats and a uint32_t, or 3 + 4 floats. Padding would hold stray bytes for
    // SameBits to compare, and a new field must also be filled in below or its changes go
    // unnoticed.
    static_assert(sizeof(ProjectionKey) == 6 * sizeof(float) && sizeof(ViewKey) == 7 * sizeof(float));
    ProjectionKey key{};
    key.fieldOfView = fieldOfView;
    key.orthographicSize = orthographicSize;
    key.aspect = aspect();
    key.nearClipPlane = nearClipPlane;
    key.farClipPlane = farClipPlane;
    key.orthographic = orthographic ? 1 : 0;
    if (projectionKept_ && SameBits(key, projectionKey_)) return projection_;
    if (orthographic) {
        // A size of 5 with aspect 2 gives a box from -10 to 10 across and -5 to 5 up.
        float h = orthographicSize, w = orthographicSize * key.aspect;
        projection_ = Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    } else {
        projection_ = Matrix4x4::Perspective(fieldOfView, key.aspect, nearClipPlane, farClipPlane);
    }
    projectionKey_ = key;
    projectionKept_ = true;
    return projection_;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    ViewKey key{};
    key.position = t.position();
    key.rotation = t.rotation();
    if (viewKept_ && SameBits(key, viewKey_)) return view_;
    Matrix4x4 camToWorld = Matrix4x4::TRS(key.position, key.rotation, Vector3::one());
    // The inverse comes first, then the flip: a point 3 units ahead has z = 3 in camera space and
    // -3 in the result.
    view_ = Matrix4x4::Scale({1, 1, -1}) * camToWorld.inverse();
    viewKey_ = key;
    viewKept_ = true;
    return view_;
}

Vector3 Camera::ViewportMapping::operator()(Vector3 world) const {
    Vector3 view = worldToCamera.MultiplyPoint3x4(world);
    Vector4 clip = projection * Vector4(view, 1);
    // Stands in for a w too near zero to divide by. A negative w keeps its sign, so points behind
    // a perspective camera come out mirrored and callers must check z.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    return viewportMapping()(world);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1, d = viewport.z;
    float hx, hy;
    if (orthographic) {
        hy = orthographicSize;
        hx = hy * aspect();
    } else {
        // Half the view's height at distance d: 60 degrees at d = 10 gives 10 * tan(30°), about
        // 5.77.
        hy = d * engine::SimMath::Tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        hx = hy * aspect();
    }
    const Transform& t = transform();
    Quaternion r = t.rotation();
    return t.position() + r * Vector3::right() * (nx * hx) + r * Vector3::up() * (ny * hy) +
           r * Vector3::forward() * d;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint({screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), screen.z});
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) return {nearPoint, transform().forward()};
    // A second point on the same pixel, one unit deeper, gives the direction; orthographic rays
    // are parallel and need only the forward axis.
    Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
    return {nearPoint, (farPoint - nearPoint).normalized()};
}

}  // namespace engine
