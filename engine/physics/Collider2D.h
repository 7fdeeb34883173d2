#pragma once
// Flat shapes in the x-y plane of their object's transform, for point tests only (hit areas);
// they take no part in the 3D simulation.
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider2D : public Component {
  public:
    Vector2 offset{};
    // Whether the world point (x, y) lies inside the shape (edges included).
    virtual bool OverlapPoint(Vector2 worldPoint) const = 0;

  protected:
    // The point in the object's local x-y plane.
    Vector2 ToLocal(Vector2 worldPoint) const;
};

// A circle keeps its shape under non-uniform scale: its radius grows with the larger of x and y.
class CircleCollider2D : public Collider2D {
    ENGINE_COMPONENT(CircleCollider2D)
  public:
    float radius = 0.5f;
    bool OverlapPoint(Vector2 worldPoint) const override;
};

class BoxCollider2D : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D)
  public:
    Vector2 size{1, 1};
    bool OverlapPoint(Vector2 worldPoint) const override;
};

// A simple polygon (convex or not) by its corners in local space, in order; even-odd rule.
class PolygonCollider2D : public Collider2D {
    ENGINE_COMPONENT(PolygonCollider2D)
  public:
    std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    bool OverlapPoint(Vector2 worldPoint) const override;
};

}  // namespace engine
