// Ray casts and box overlaps against the colliders of the world.
#include <algorithm>
#include <cmath>

#include "engine/physics/BulletParts.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// Long enough for any arena, short enough for Bullet's single-precision ray maths.
constexpr float kMaxRayLength = 1e5f;

// Decides for one collider whether a query may report it. The mask has one bit per layer: layer 3
// passes with mask 8, as 8 >> 3 leaves bit 0 set. The & 31 keeps the shift in range.
bool Accepts(const Collider* c, int layerMask, bool triggers) {
    if (!c || !c->registered()) return false;
    if (c->isTrigger && !triggers) return false;
    return (layerMask >> (c->sceneObject().layer() & 31)) & 1;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    int layerMask;
    bool hitTriggers;
    Collider* collider = nullptr;

    // Replaces Bullet's group and mask test. A compound can mix triggers and solid colliders, so
    // the choice waits until the hit child is known.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsActor::Of(static_cast<btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        PhysicsActor* a = PhysicsActor::Of(r.m_collisionObject);
        // For a compound child Bullet reports the child's index as the triangle index.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = a ? a->ColliderAt(child) : nullptr;
        // Returning the unchanged fraction leaves the ray at its length, so a refused collider
        // doesn't hide what lies behind it.
        if (!Accepts(c, layerMask, hitTriggers)) return m_closestHitFraction;
        // The base class expects hits no farther than the closest so far, so the collider stored
        // last is the nearest.
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Collects distinct colliders into the caller's array until it is full. Bullet reports single
// contact points, so one collider can arrive several times.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query = nullptr;
    int layerMask = ~0;
    bool hitTriggers = true;
    Collider** results = nullptr;
    int capacity = 0;
    int count = 0;

    // Once the array is full, the remaining objects needn't be tested at all.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return count < capacity &&
               PhysicsActor::Of(static_cast<btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are near but still apart; a positive distance is no
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // The query box may be on either side, and the child index must come from the other one.
        bool otherIs1 = w0->getCollisionObject() == query;
        const btCollisionObject* other = otherIs1 ? w1->getCollisionObject() : w0->getCollisionObject();
        PhysicsActor* a = PhysicsActor::Of(other);
        Collider* c = a ? a->ColliderAt(otherIs1 ? index1 : index0) : nullptr;
        if (!Accepts(c, layerMask, hitTriggers) || count >= capacity) return 0;
        // Searches only the filled part of the array, as the rest is the caller's uninitialised
        // memory.
        if (std::find(results, results + count, c) != results + count) return 0;
        results[count++] = c;
        return 0;
    }
};

}  // namespace

// Returns the nearest accepted hit. A zero direction or a maxDistance that is zero, negative or
// NaN finds nothing and leaves `hit` cleared.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 dir, float maxDistance, RaycastHit& hit, int layerMask) {
    hit = RaycastHit{};
    float len = dir.magnitude();
    if (len <= 0 || !(maxDistance > 0)) return false;
    // Brings transforms changed since the last step into Bullet first. This also uses up pending
    // moves and forces of the bodies, as before a step.
    SyncScene();
    float dist = std::isfinite(maxDistance) ? std::min(maxDistance, kMaxRayLength) : kMaxRayLength;
    Vector3 d = dir / len;
    btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
    RayCallback cb(from, to, layerMask, queriesHitTriggers);
    bt_->world->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    // The fraction is of the shortened ray, not of maxDistance: 0.2 of a ray of 50 is 10. The
    // direction's length plays no part, since it was normalised.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.collider = cb.collider;
    return true;
}

// Fills `results` in no particular order and returns how many were written; colliders beyond
// `capacity` are dropped.
int PhysicsWorld::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider** results, int capacity,
                                     Quaternion rot, int layerMask) {
    if (!results || capacity <= 0) return 0;
    SyncScene();
    // Negative extents count by their size, and a flat box keeps a thickness of 1e-4 so that its
    // shape doesn't degenerate.
    btBoxShape box(btVector3(std::max(std::fabs(halfExtents.x), 1e-4f),
                             std::max(std::fabs(halfExtents.y), 1e-4f),
                             std::max(std::fabs(halfExtents.z), 1e-4f)));
    box.setMargin(0);
    // Lives on the stack and is never added to the world; it has no actor, and the callback
    // recognises it by its address.
    btCollisionObject query;
    query.setCollisionShape(&box);
    query.setWorldTransform(btTransform(ToBt(rot.normalized()), ToBt(center)));
    OverlapCallback cb;
    cb.query = &query;
    cb.layerMask = layerMask;
    cb.hitTriggers = queriesHitTriggers;
    cb.results = results;
    cb.capacity = capacity;
    cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    bt_->world->contactTest(&query, cb);
    return cb.count;
}

}  // namespace engine
