#pragma once
// Base of the 3D colliders. A collider belongs to the rigid body on its object or on the nearest
// ancestor that has one; without one it is static (a trigger without a body is a static trigger
// volume). The physics world builds the Bullet shapes from the plain description each collider
// gives, in world scale, and rebuilds them when the description or the object's scale changes.
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {

class RigidBody;
class SceneObject;

// A collider's shape in its object's local space, before the object's scale is applied.
struct ColliderShape {
    enum class Kind { Sphere, Box, Capsule };
    Kind kind = Kind::Sphere;
    Vector3 center{};
    float radius = 0.5f;    // sphere, capsule
    Vector3 size{1, 1, 1};  // box: full size
    float height = 2;       // capsule: full height, caps included
    int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
  public:
    bool isTrigger = false;

    // The rigid body this collider belongs to, or null for a static collider.
    RigidBody* attachedRigidbody() const;
    // World-space axis-aligned bounds of the shape.
    Bounds bounds() const;
    virtual ColliderShape shape() const = 0;
    // Registered with the physics world (enabled on an active object in the running scene).
    bool registered() const { return registered_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    bool registered_ = false;
};

struct ContactPoint {
    Vector3 point{};
    Vector3 normal{};      // points from the other collider towards this side
    float separation = 0;  // negative while the shapes overlap
};

// One solid contact as seen from one side; `collider` and `rigidbody` are the other side's.
struct Collision {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity{};  // this side's velocity minus the other's, before the step
    // The other side's scene object: its body's object, or the collider's when it has no body.
    SceneObject& sceneObject() const;
};

}  // namespace engine
