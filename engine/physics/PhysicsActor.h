#pragma once
// Internal to the physics module: one Bullet object and what it was built from. A rigid body's
// actor holds a compound of all its colliders; a static collider has an actor of its own.
// Compound child i is colliders[i]; Bullet reports the child index with contacts and ray hits.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"

namespace engine {

class RigidBody;
class SceneObject;

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// What one compound child was built from: the shape in world scale and its pose in the body.
struct ChildKey {
    ColliderShape::Kind kind = ColliderShape::Kind::Sphere;
    Vector3 dims{};  // sphere: (r, 0, 0); box: half extents; capsule: (r, cylinder height, axis)
    Vector3 position{};
    Quaternion rotation{};
    bool trigger = false;
    bool operator==(const ChildKey&) const = default;
};

struct PhysicsActor {
    int id = 0;                          // instance id of the owning body or static collider
    RigidBody* rigidBody = nullptr;      // null for a static collider
    Collider* staticCollider = nullptr;  // the collider of a static actor
    SceneObject* object = nullptr;       // whose transform places the Bullet object

    std::vector<Collider*> colliders;  // by compound child index; null once a collider left
    std::vector<ChildKey> keys;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    // One collider is given to Bullet as its own shape, placed by `offset` from the object
    // (a compound would test its child's bounds without Bullet's contact margin, and a ball
    // resting on the ground would lose its contact now and then); several make a compound.
    std::unique_ptr<btCompoundShape> compound;
    bool usesCompound = false;
    btTransform offset = btTransform::getIdentity();
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;

    bool inWorld = false;
    bool collidersChanged = false;  // the set of colliders changed since the last build
    bool writePending = false;      // a move must be written to the transform after the step
    bool addedKinematic = false;    // how it was added: kinematic or dynamic/static
    Vector3 seenPosition{};         // the transform's pose when the body last read or wrote it
    Quaternion seenRotation{};
    int layer = 0;
    int graceSteps = 0;  // after a re-add, pairs that vanish are kept this many steps
    Vector3 preStepVelocity{};

    // Settings last given to Bullet, to notice changes.
    float appliedMass = -1, appliedDrag = -1, appliedAngularDrag = -1;
    int appliedConstraints = -1;
    bool appliedUseGravity = false;
    Vector3 appliedGravity{1e30f, 0, 0};

    bool isStatic() const { return rigidBody == nullptr; }
    bool isKinematic() const;
    bool isDynamic() const { return rigidBody && !isKinematic(); }
    Collider* ColliderAt(int childIndex) const {
        if (!usesCompound) return colliders.size() == 1 ? colliders[0] : nullptr;
        return childIndex >= 0 && childIndex < static_cast<int>(colliders.size()) ? colliders[childIndex]
                                                                                  : nullptr;
    }
    btTransform ObjectToBody(const btTransform& objectPose) const { return objectPose * offset; }
    btTransform BodyToObject(const btTransform& bodyPose) const { return bodyPose * offset.inverse(); }
    static PhysicsActor* Of(const btCollisionObject* o) {
        return o ? static_cast<PhysicsActor*>(o->getUserPointer()) : nullptr;
    }

    // Computes the children's keys from the scene; true when they differ from the built ones.
    bool ComputeKeys(std::vector<ChildKey>& out) const;
    // Rebuilds the compound from `newKeys`. Returns how far the lowest solid point sank (> 0
    // when a solid shape grew downwards), for lifting a resting body.
    float Rebuild(std::vector<ChildKey> newKeys, btCollisionWorld* world);
    // Mass and inertia of a dynamic body from its solid children; zero for the others.
    void ApplyMassProps();
    // The Bullet object's pose for the object's current transform.
    btTransform TransformFromScene() const;
};

}  // namespace engine
