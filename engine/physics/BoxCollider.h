/*
 * A box collider that hands over its fields unscaled; whoever reads the description applies the
 * object's scale.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
  public:
    Vector3 center{};
    Vector3 size{1, 1, 1};  // full size in local space

    // Radius, height and direction keep their defaults, so descriptions compare equal when centre
    // and size match.
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Box;
        s.center = center;
        s.size = size;
        return s;
    }
};

}  // namespace engine
