/*
 * Ties colliders to the physics world and answers questions about them from the live transform
 * hierarchy. Enabling and disabling register and unregister the collider, while its owning body is
 * searched afresh on every call and its bounds come from the shape description and current
 * transform, without asking Bullet.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// The search starts at the collider's own object, so a body there wins over one on a parent. A
// disabled or destroyed body is passed over and the climb goes on.
RigidBody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        SceneObject& o = t->sceneObject();
        for (auto& c : o.components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->enabled() && !rb->isDestroyed())
                return rb;
    }
    return nullptr;
}

void Collider::OnEnable() {
    context().physics().RegisterCollider(this);
}

void Collider::OnDisable() {
    context().physics().UnregisterCollider(this);
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    ColliderShape s = shape();
    Vector3 sc = t.lossyScale();
    sc = {std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)};
    Vector3 c = t.TransformPoint(s.center);
    Quaternion r = t.rotation();
    // Half extents of a box with local half extents h turned by r.
    auto turned = [&](Vector3 h) {
        Vector3 ax = r * Vector3{h.x, 0, 0}, ay = r * Vector3{0, h.y, 0}, az = r * Vector3{0, 0, h.z};
        // Summing absolute values covers the corners: half extents (2, 1, 1) turned 90 degrees
        // about z give (1, 2, 1).
        return Vector3{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                       std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                       std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    };
    switch (s.kind) {
        case ColliderShape::Kind::Sphere: {
            float rad = std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z});
            return {c, {rad, rad, rad}};
        }
        case ColliderShape::Kind::Box:
            return {c, turned(Vector3::Scale(s.size, sc) * 0.5f)};
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            float scales[3] = {sc.x, sc.y, sc.z};
            float radial = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) radial = std::max(radial, scales[i]);
            float rad = std::fabs(s.radius) * radial;
            // Distance from the centre to a cap's centre: height 2 and radius 0.5 at scale 1 leave
            // 0.5. A capsule shorter than its diameter ends up as a sphere.
            float half = std::max(std::fabs(s.height) * scales[axis] * 0.5f - rad, 0.0f);
            Vector3 axisVec = axis == 0 ? Vector3::right() : axis == 1 ? Vector3::up() : Vector3::forward();
            Vector3 a = r * axisVec * half;
            return {c, {std::fabs(a.x) + rad, std::fabs(a.y) + rad, std::fabs(a.z) + rad}};
        }
    }
    return {c, {}};
}

SceneObject& Collision::sceneObject() const {
    return rigidbody ? rigidbody->sceneObject() : collider->sceneObject();
}

}  // namespace engine
