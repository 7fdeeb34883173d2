#pragma once
// A camera draws the renderers whose object layer is in its culling mask, into its target
// texture or the screen. It looks along its transform's forward (+z) with up +y; screen points
// are pixels of the target (or the screen) with the origin at the bottom left.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

struct Ray {
    Vector3 origin, direction;
    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
  public:
    enum class ClearFlags { SolidColor, Depth, Nothing };

    float fieldOfView = 60;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float nearClipPlane = 0.3f, farClipPlane = 1000;
    ClearFlags clearFlags = ClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    int cullingMask = ~0;
    std::shared_ptr<RenderTexture> targetTexture;
    float depth = 0;  // lower renders first
    // A pass over part of the target only: with `limitToRegions` set, just the `regions`
    // (viewport units, origin bottom left) are cleared, drawing is clipped to the rectangle
    // that bounds them, renderers that lie wholly outside every region are not drawn, and
    // every texel elsewhere keeps what it held (no regions: the pass does nothing). For a
    // camera whose owner knows where its image changes.
    bool limitToRegions = false;
    std::vector<Rect> regions;
    // Width / height of the view when above 0 (a non-square area drawn into a square texture);
    // otherwise the target's own.
    float fixedAspect = 0;

    // The first enabled camera whose object is tagged "MainCamera", or null.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Matrix4x4 projectionMatrix() const;
    // World to view space of GL (the camera looks down -z there); ignores the transform's scale.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // x, y pixels of the target; z = distance in front of the camera along its forward.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // screen.z = distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(Vector2 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;  // x, y in 0..1
    // The same for many points: the camera's two matrices taken once, then applied to each.
    struct ViewportMapping {
        Matrix4x4 worldToCamera, projection;
        Vector3 operator()(Vector3 world) const;
    };
    ViewportMapping viewportMapping() const { return {worldToCameraMatrix(), projectionMatrix()}; }
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;

    bool Culls(int layer) const { return (cullingMask & (1 << layer)) == 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // The last matrices with the exact values they were made from: the same values give the
    // same matrix bit for bit, so a repeat (every point projected in a frame) is not built again.
    struct ProjectionKey {  // no padding: compared as bytes
        float fieldOfView, orthographicSize, aspect, nearClipPlane, farClipPlane;
        uint32_t orthographic;
    };
    struct ViewKey {
        Vector3 position;
        Quaternion rotation;
    };
    mutable bool projectionKept_ = false, viewKept_ = false;
    mutable ProjectionKey projectionKey_{};
    mutable ViewKey viewKey_{};
    mutable Matrix4x4 projection_, view_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Camera::ClearFlags, {"SolidColor", 0}, {"Depth", 1}, {"Nothing", 2}, {"Skybox", 0},
                  {"Color", 0}, {"DepthOnly", 1}, {"None", 2})
