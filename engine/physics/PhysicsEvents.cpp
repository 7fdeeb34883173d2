// Trigger and contact events: pairs are read from Bullet's manifolds after each step and
// compared with the previous step's: enter = now - before, stay = both, exit = before - now.
#include <algorithm>

#include "engine/physics/BulletParts.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// The order of the ids matters, so the caller puts the smaller one first. Going through uint32_t
// stops a negative id from spreading its sign into the upper half.
uint64_t PairKey(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}
}  // namespace

int PhysicsWorld::activePairCount() const {
    int n = 0;
    for (size_t i = 0; i < pairsCount_; ++i) n += pairs_[i].dead ? 0 : 1;
    return n;
}

// Reuses pool entries past n so that their contact vectors keep their capacity. The other fields
// still hold an older pair's values, and the caller must fill them.
PhysicsWorld::Pair& PhysicsWorld::NextGathered(size_t& n) {
    if (n == gathered_.size()) gathered_.emplace_back();
    Pair& p = gathered_[n++];
    p.contacts.clear();
    p.dead = false;
    return p;
}

// Reads the manifolds into gathered_, sorts and merges them by key, carries over pairs in grace,
// then swaps the buffers and compares both lists. After the swap pairs_ holds this step and
// gathered_ the step before.
void PhysicsWorld::GatherPairs() {
    size_t n = 0;
    btDispatcher* d = bt_->world->getDispatcher();
    for (int i = 0, count = d->getNumManifolds(); i < count; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        // Bullet keeps a manifold while two bounds overlap, so one without points is no touch, and
        // point 0 read below would not exist.
        if (points == 0) continue;
        PhysicsActor* a0 = PhysicsActor::Of(m->getBody0());
        PhysicsActor* a1 = PhysicsActor::Of(m->getBody1());
        if (!a0 || !a1) continue;
        // A manifold belongs to one child pair of the two compounds.
        Collider* c0 = a0->ColliderAt(m->getContactPoint(0).m_index0);
        Collider* c1 = a1->ColliderAt(m->getContactPoint(0).m_index1);
        if (!c0 || !c1 || !c0->registered_ || !c1->registered_) continue;
        bool trigger = c0->isTrigger || c1->isTrigger;
        // Solid contacts count only where a dynamic body takes part.
        if (!trigger && !a0->isDynamic() && !a1->isDynamic()) continue;
        // The smaller instance id becomes side A, so the key does not depend on the order Bullet
        // chose. With c0 as 9 and c1 as 4 the sides swap and the key is made from (4, 9).
        bool swap = c1->instanceId() < c0->instanceId();
        Pair& p = NextGathered(n);
        p.a = swap ? c1 : c0;
        p.b = swap ? c0 : c1;
        p.actorA = swap ? a1 : a0;
        p.actorB = swap ? a0 : a1;
        p.colliderA = p.a->instanceId();
        p.colliderB = p.b->instanceId();
        p.key = PairKey(p.colliderA, p.colliderB);
        p.order = static_cast<uint32_t>(i);
        p.trigger = trigger;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bullet's normal points from body 1 towards body 0.
            Vector3 normal = FromBt(pt.m_normalWorldOnB);
            // Stored as seen from side A: the point lies midway between the two surfaces, and the
            // normal is flipped when A is Bullet's body 1.
            p.contacts.push_back({FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                                  swap ? -normal : normal, pt.getDistance()});
        }
    }
    auto byKey = [](const Pair& x, const Pair& y) {
        // std::sort is not stable, so the manifold index settles the order of equal keys and
        // thereby the order of merged contacts.
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    };
    std::sort(gathered_.begin(), gathered_.begin() + static_cast<long>(n), byKey);
    // Several manifolds of one collider pair make one pair.
    size_t w = 0;
    // Here w counts the finished pairs. With keys 5, 5, 8 the second 5 adds its contacts to slot
    // 0, then 8 is swapped from slot 2 into slot 1.
    for (size_t i = 0; i < n; ++i) {
        if (w > 0 && gathered_[w - 1].key == gathered_[i].key) {
            auto& dst = gathered_[w - 1].contacts;
            dst.insert(dst.end(), gathered_[i].contacts.begin(), gathered_[i].contacts.end());
        } else {
            if (w != i) std::swap(gathered_[w], gathered_[i]);
            ++w;
        }
    }
    n = w;

    // A Bullet object removed and added again (kinematic switch, new layer) loses its
    // manifolds for a step; its pairs are kept meanwhile so that no exit and enter appear.
    size_t fresh = n;
    // Both lists are sorted by key, so j only moves forward. It stops at fresh because kept pairs
    // are appended behind it out of order.
    for (size_t i = 0, j = 0; i < pairsCount_; ++i) {
        const Pair& prev = pairs_[i];
        if (prev.dead) continue;
        while (j < fresh && gathered_[j].key < prev.key) ++j;
        if (j < fresh && gathered_[j].key == prev.key) continue;
        bool grace =
            (prev.actorA && prev.actorA->graceSteps > 0) || (prev.actorB && prev.actorB->graceSteps > 0);
        if (!grace || !prev.a->registered_ || !prev.b->registered_) continue;
        Pair& keep = NextGathered(n);
        keep.key = prev.key;
        keep.order = prev.order;
        keep.colliderA = prev.colliderA, keep.colliderB = prev.colliderB;
        keep.a = prev.a, keep.b = prev.b;
        keep.actorA = prev.actorA, keep.actorB = prev.actorB;
        keep.trigger = prev.trigger;
        // During grace, stay callbacks see the contacts of the last step in which Bullet reported
        // the pair.
        keep.contacts.assign(prev.contacts.begin(), prev.contacts.end());
    }
    if (n != fresh) std::sort(gathered_.begin(), gathered_.begin() + static_cast<long>(n), byKey);
    // Counted down after the carry-over, so a count of 2 brings pairs through two gathers.
    for (auto& a : actors_)
        if (a->graceSteps > 0) --a->graceSteps;

    std::swap(pairs_, gathered_);
    gatheredCount_ = pairsCount_;
    pairsCount_ = n;

    events_.clear();
    size_t i = 0, j = 0;
    // Walks the two sorted lists together: keys 3, 5 before and 5, 7 now give exit 3, stay 5,
    // enter 7. Enter and stay events index pairs_, exit events index gathered_. A dead previous
    // pair has had its exit already, so if it touches now it enters again.
    while (i < pairsCount_ || j < gatheredCount_) {
        bool prevDead = j < gatheredCount_ && gathered_[j].dead;
        if (prevDead) {
            ++j;
            continue;
        }
        if (j >= gatheredCount_ || (i < pairsCount_ && pairs_[i].key < gathered_[j].key)) {
            events_.push_back({Phase::Enter, i++});
        } else if (i >= pairsCount_ || gathered_[j].key < pairs_[i].key) {
            events_.push_back({Phase::Exit, j++});
        } else {
            events_.push_back({Phase::Stay, i++});
            ++j;
        }
    }
}

void PhysicsWorld::DeliverEvents() {
    for (size_t e = 0; e < events_.size(); ++e) {
        Event ev = events_[e];
        if (ev.phase == Phase::Exit) {
            const Pair& p = gathered_[ev.pair];
            // These pairs are from the previous step and their colliders may be gone, so the ids
            // are checked before the pointers are used.
            if (Ctx().objects().IsAlive(p.colliderA) && Ctx().objects().IsAlive(p.colliderB))
                Deliver(Phase::Exit, p);
        } else {
            const Pair& p = pairs_[ev.pair];
            // An earlier callback in this loop may have unregistered one of the colliders, and
            // ExitPairsOf has then sent the exit.
            if (!p.dead) Deliver(ev.phase, p);
        }
    }
    events_.clear();
}

void PhysicsWorld::ExitPairsOf(int colliderId) {
    for (size_t i = 0; i < pairsCount_; ++i) {
        Pair& p = pairs_[i];
        if (p.dead || (p.colliderA != colliderId && p.colliderB != colliderId)) continue;
        // Marked before the callbacks run, so a nested call cannot send this exit twice. The slot
        // stays in place because events_ refers to pairs by index.
        p.dead = true;
        Deliver(Phase::Exit, p);
    }
}

void PhysicsWorld::Deliver(Phase phase, const Pair& p) {
    DeliverSide(phase, p, true);
    DeliverSide(phase, p, false);
}

void PhysicsWorld::DeliverSide(Phase phase, const Pair& p, bool sideA) {
    Collider* self = sideA ? p.a : p.b;
    Collider* other = sideA ? p.b : p.a;
    if (self->sceneObject().isDestroyed()) return;
    RigidBody* body = self->attachedRigidbody();
    SceneObject* targets[2] = {&self->sceneObject(), body ? &body->sceneObject() : nullptr};
    // With the body on the collider's own object, its components would otherwise be called twice.
    if (targets[1] == targets[0]) targets[1] = nullptr;

    Collision* record = nullptr;
    if (!p.trigger) {
        // A callback can disable a collider and so start another delivery inside this one. Each
        // depth has its own record, which keeps the outer callback's data intact, and the
        // unique_ptr keeps a record's address when the list grows.
        if (static_cast<int>(scratch_.size()) <= deliveryDepth_)
            scratch_.push_back(std::make_unique<Collision>());
        record = scratch_[deliveryDepth_].get();
        record->collider = other;
        record->rigidbody = other->attachedRigidbody();
        record->contacts.assign(p.contacts.begin(), p.contacts.end());
        if (!sideA)
            for (auto& c : record->contacts) c.normal = -c.normal;
        // The actor is null once DestroyActor has cleared it from the pair; that side then counts
        // as at rest.
        Vector3 vSelf =
            (sideA ? p.actorA : p.actorB) ? (sideA ? p.actorA : p.actorB)->preStepVelocity : Vector3{};
        Vector3 vOther =
            (sideA ? p.actorB : p.actorA) ? (sideA ? p.actorB : p.actorA)->preStepVelocity : Vector3{};
        record->relativeVelocity = vSelf - vOther;
    }
    ++deliveryDepth_;
    for (SceneObject* obj : targets) {
        if (!obj) continue;
        // Callbacks may add components: walk by index and re-read the size.
        for (size_t i = 0; i < obj->components().size(); ++i) {
            Component* c = obj->components()[i].get();
            if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
            if (p.trigger) {
                switch (phase) {
                    case Phase::Enter:
                        c->OnTriggerEnter(*other);
                        break;
                    case Phase::Stay:
                        c->OnTriggerStay(*other);
                        break;
                    case Phase::Exit:
                        c->OnTriggerExit(*other);
                        break;
                }
            } else {
                switch (phase) {
                    case Phase::Enter:
                        c->OnCollisionEnter(*record);
                        break;
                    case Phase::Stay:
                        c->OnCollisionStay(*record);
                        break;
                    case Phase::Exit:
                        c->OnCollisionExit(*record);
                        break;
                }
            }
        }
    }
    --deliveryDepth_;
}

}  // namespace engine
