/*
 * A capsule collider that hands over its fields as they are, without scaling them.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
  public:
    Vector3 center{};
    float radius = 0.5f;
    float height = 2;   // caps included
    int direction = 1;  // axis: 0 x, 1 y, 2 z

    // Direction is passed on unclamped; Collider::bounds and PhysicsActor::ComputeKeys clamp it to
    // 0 to 2 before using it as an index.
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Capsule;
        s.center = center;
        s.radius = radius;
        s.height = height;
        s.direction = direction;
        return s;
    }
};

}  // namespace engine
