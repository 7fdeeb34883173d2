#pragma once
// A rigid body simulated by the physics world. Its colliders are those on its object and on
// descendants that have no body of their own. The body writes its object's world pose after
// every physics step; code that moves the transform in between teleports the body.
#include <optional>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

enum RigidbodyConstraints {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126
};

struct PhysicsActor;

class RigidBody : public Component {
    ENGINE_COMPONENT(RigidBody)
  public:
    RigidBody() = default;
    ~RigidBody() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    // Per-second velocity damping: without other forces v(t) = v0 * exp(-drag * t).
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    int constraints = RigidbodyConstraints::None;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 w);
    // Force and Acceleration act during the one following physics step (dv = F dt / m);
    // Impulse and VelocityChange change the velocity at once. Ignored while kinematic.
    void AddForce(Vector3 f, ForceMode mode = ForceMode::Force);
    // Applied at the next physics step: a kinematic body moves there (pushing what it meets),
    // a dynamic one is placed there and keeps its velocity.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);
    // The body's pose as the physics world sees it.
    Vector3 position() const;
    Quaternion rotation() const;
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsActor;

    float mass_ = 1;
    bool isKinematic_ = false;
    PhysicsActor* actor_ = nullptr;  // while registered with the physics world
    // Values given before the body reached the world.
    Vector3 pendingVelocity_{};
    Vector3 pendingAngularVelocity_{};
    Vector3 pendingForce_{};  // continuous, in newtons
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
};

}  // namespace engine
