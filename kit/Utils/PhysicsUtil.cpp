/*
 * Funnels the box queries into the first OverlapBox, which copies the hits from a fixed buffer
 * into a vector. The plane test and CalcBuoyancy both work from the vector between a point and its
 * foot on the plane: its direction tells the side and its length the distance.
 */
#include "kit/Utils/PhysicsUtil.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "kit/Utils/MathUtil.h"

namespace Tessel::Scripts::Utils {

using engine::Quaternion;
using engine::Vector3;

std::vector<engine::Collider*> PhysicsUtil::OverlapBox(Vector3 center, Vector3 halfExtents,
                                                       Quaternion rotation) {
    engine::Collider* buffer[BufferSize] = {};
    int n = engine::Ctx().physics().OverlapBoxNonAlloc(center, halfExtents, buffer, BufferSize, rotation);
    return std::vector<engine::Collider*>(buffer, buffer + n);
}

std::vector<engine::Collider*> PhysicsUtil::OverlapBox(Vector3 center, Vector3 halfExtents) {
    return OverlapBox(center, halfExtents, Quaternion::identity());
}

std::vector<engine::Collider*> PhysicsUtil::OverlapBox(const engine::Bounds& bounds, Quaternion rotation) {
    return OverlapBox(bounds.center, bounds.extents, rotation);
}

std::vector<engine::Collider*> PhysicsUtil::OverlapBox(const engine::Bounds& bounds) {
    return OverlapBox(bounds, Quaternion::identity());
}

std::vector<engine::Collider*> PhysicsUtil::OverlapBox(const engine::BoxCollider& boxCollider,
                                                       Quaternion rotation) {
    return OverlapBox(boxCollider.bounds(), rotation);
}

std::vector<engine::Collider*> PhysicsUtil::OverlapBox(const engine::BoxCollider& boxCollider) {
    return OverlapBox(boxCollider, Quaternion::identity());
}

bool PhysicsUtil::IsUnderPlane(const Math::MPlane& plane, Vector3 position, float thickness) {
    return IsUnderPlaneByOrthogonalVec(plane, MathUtil::CalcOrthogonalToPlaneVector(position, plane),
                                       thickness);
}

bool PhysicsUtil::IsUnderPlaneByOrthogonalVec(const Math::MPlane& plane, Vector3 orthogonalVec,
                                              float thickness) {
    // The vector leads from the point to the plane, so if it runs along the normal, the point is
    // on the far side and counts as under at whatever depth.
    if (Vector3::Dot(plane.normal(), orthogonalVec) > 0) return true;
    // On the normal's side a point still counts within thickness: at distance 0.3 with thickness
    // 0.5, 0.3 - 0.5 = -0.2 gives true.
    return orthogonalVec.magnitude() - thickness <= 0;
}

Vector3 PhysicsUtil::CalcBuoyancy(const Math::MPlane& waterSurface, Vector3 position, float radius, float g,
                                  float waterDensityFactor) {
    Vector3 v = MathUtil::CalcOrthogonalToPlaneVector(position, waterSurface);
    // The radius serves as the thickness, so a centre above the surface by more than radius gets
    // no force.
    if (!IsUnderPlaneByOrthogonalVec(waterSurface, v, radius)) return Vector3{};
    constexpr float kPi = 3.14159265358979f;
    float h = v.magnitude();
    // a² = 2·radius·h − h, used as it stands (taking its root first would turn a negative
    // value into NaN).
    float a2 = 2 * radius * h - h;
    float volume = kPi * h * (3 * a2 + h * h) / 6;
    // The sign of g matters and it must not be 0. With a gravity magnitude of 20 and g = -10, s is
    // 2 and its cube multiplies the force by 8.
    float s = engine::Ctx().physics().gravity.magnitude() / (-g);
    return waterSurface.normal() * (volume * (-g) * 1000 * (1 - volume) * waterDensityFactor * s * s * s);
}

}  // namespace Tessel::Scripts::Utils
