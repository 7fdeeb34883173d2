#pragma once
// The physics world of one engine context, on Bullet. Each physics step: bring bodies and shapes
// in line with the scene (new, removed and resized colliders, moved transforms, changed body
// settings), one Bullet step of 0.02 s, write the bodies' poses back to their transforms, then
// gather the trigger and contact pairs from Bullet's manifolds and deliver enter, stay and exit
// to the components on both sides. Events are delivered after the Bullet step, never inside it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class RigidBody;
struct PhysicsActor;
struct BulletParts;

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();

    Vector3 gravity{0, -9.81f, 0};
    // Whether ray casts and overlap queries report trigger colliders.
    bool queriesHitTriggers = true;

    // The closest collider along the ray within maxDistance (an infinite distance is allowed).
    bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, RaycastHit& hit, int layerMask = ~0);
    // Colliders overlapping the turned box, at most `capacity`, each once; returns the count.
    int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider** results, int capacity,
                           Quaternion rot, int layerMask = ~0);
    // Whether bodies on the two layers (0..31) meet at all; all pairs do by default.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    void PhysicsStep(float dt);
    // Brings Bullet in line with the scene without stepping (queries do this themselves).
    void SyncScene();

    // Counters for tests and benchmarks.
    int bodyCount() const;  // Bullet objects in the world
    int activePairCount() const;

    // Called by the components.
    void RegisterCollider(Collider* c);
    void UnregisterCollider(Collider* c);
    void RegisterBody(RigidBody* rb);
    void UnregisterBody(RigidBody* rb);
    void OnKinematicChanged(RigidBody* rb);
    void MarkStructureDirty() { structureDirty_ = true; }

    // Internal: the solver hook that keeps trigger children of solid bodies from pushing.
    void SuppressTriggerContacts();

  private:
    struct Pair {
        uint64_t key = 0;
        // Where the pair's manifold stands in Bullet's list: orders the manifolds of one pair,
        // so that their contacts join in the same order with every standard library's sort.
        uint32_t order = 0;
        int colliderA = 0, colliderB = 0;  // instance ids
        Collider* a = nullptr;
        Collider* b = nullptr;
        PhysicsActor* actorA = nullptr;
        PhysicsActor* actorB = nullptr;
        bool trigger = false;
        bool dead = false;                   // exited early (a collider left during delivery)
        std::vector<ContactPoint> contacts;  // as seen from a (normals towards a)
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        size_t pair;  // enter and stay: index into pairs_; exit: into gathered_ (the previous list)
    };

    void ResolveStructure();
    PhysicsActor* CreateActor(RigidBody* rb, Collider* staticCollider);
    void DestroyActor(PhysicsActor* a);
    void AddToWorld(PhysicsActor& a);
    void RemoveFromWorld(PhysicsActor& a);
    void SyncActor(PhysicsActor& a);
    void WriteBack();
    void GatherPairs();
    void DeliverEvents();
    Pair& NextGathered(size_t& n);
    void Deliver(Phase phase, const Pair& p);
    void DeliverSide(Phase phase, const Pair& p, bool sideA);
    void ExitPairsOf(int colliderId);
    bool LayerPasses(int layer, int mask) const { return (mask >> (layer & 31)) & 1; }

    friend struct PhysicsActor;
    friend bool PhysicsLayersMeet(const PhysicsWorld&, int, int);
    std::unique_ptr<BulletParts> bt_;
    std::vector<std::unique_ptr<PhysicsActor>> actors_;
    std::unordered_map<int, PhysicsActor*> staticActors_;  // by collider id
    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    bool structureDirty_ = false;
    bool stepping_ = false;
    uint32_t layerMatrix_[32];

    // Pairs in contact after the last step, sorted by key, and the list before it. Both keep
    // their elements (and the elements' contact buffers) from step to step; counts say how
    // many are in use.
    std::vector<Pair> pairs_;
    size_t pairsCount_ = 0;
    std::vector<Pair> gathered_;
    size_t gatheredCount_ = 0;
    std::vector<Event> events_;
    std::vector<std::unique_ptr<Collision>> scratch_;  // one record per nesting depth of delivery
    int deliveryDepth_ = 0;
};

}  // namespace engine
