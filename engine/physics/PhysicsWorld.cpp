/*
 * Mirrors the scene into a Bullet world and advances it in fixed steps. Components register
 * themselves and leave requests; a step then copies structure, poses, shapes and settings into
 * Bullet, simulates, writes moved bodies back to their transforms, and gathers and delivers
 * contact events. The actors are owned by actors_, while bodies, contact pairs and the static
 * collider map hold plain pointers that must be cleared before an actor goes. Each actor remembers
 * the pose and settings last exchanged, which is how changes made by the scene are noticed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SimMath.h"
#include "engine/physics/BulletParts.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
constexpr float kStep = 0.02f;
// Steps during which pairs of a re-added Bullet object are kept although Bullet lost them.
constexpr int kGraceSteps = 2;

// Bullet multiplies velocity by (1 - damping) to the power of the step time, so this value gives a
// decay of exp(-drag * time). Drag 1 becomes about 0.632 and keeps about 98% of the speed over a
// step of 0.02.
float DampingPerSecond(float drag) {
    return drag <= 0 ? 0.0f : 1.0f - engine::SimMath::Exp(-drag);
}
}  // namespace

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = PhysicsActor::Of(static_cast<btCollisionObject*>(p0->m_clientObject));
    auto* b = PhysicsActor::Of(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    // A refusal here means no pair and no manifold, so layers that do not collide get no trigger
    // events either.
    return world->GetLayerCollision(a->layer, b->layer);
}

void EngineDynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    // Bullet calls this after collision detection and before solving, so the manifolds are this
    // step's and can still be kept from the solver.
    owner_->SuppressTriggerContacts();
    btDiscreteDynamicsWorld::solveConstraints(info);
}

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<BulletParts>()) {
    bt_->world = std::make_unique<EngineDynamicsWorld>(&bt_->dispatcher, &bt_->broadphase, &bt_->solver,
                                                       &bt_->config, this);
    bt_->world->setGravity(ToBt(gravity));
    // Only moving objects need new bounds each step; moved static ones are updated by hand.
    bt_->world->setForceUpdateAllAabbs(false);
    bt_->filter.world = this;
    bt_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bt_->filter);
    // With all bits set, every layer collides with every other until SetLayerCollision clears a
    // bit.
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), ~0u);
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies leave the Bullet world before their actors free them, and the actors go before
    // Bullet's own parts.
    for (auto& a : actors_) RemoveFromWorld(*a);
    for (RigidBody* rb : bodies_) rb->actor_ = nullptr;
    for (Collider* c : colliders_) c->registered_ = false;
    actors_.clear();
    bt_.reset();
}

int PhysicsWorld::bodyCount() const {
    return bt_->world->getNumCollisionObjects();
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    // Layers wrap into 0 to 31, so 33 acts as 1. Both directions are written below, which keeps
    // the matrix symmetric.
    layerA &= 31, layerB &= 31;
    auto set = [&](int a, int b) {
        if (collide)
            layerMatrix_[a] |= 1u << b;
        else
            layerMatrix_[a] &= ~(1u << b);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Existing pairs were made under the old matrix: pair the affected objects afresh.
    for (auto& a : actors_)
        if (a->inWorld && (a->layer == layerA || a->layer == layerB)) {
            // The refresh drops the object's pairs, including those still allowed. Grace bridges
            // the gap for these, and a pair now forbidden gets its exit once grace has run out.
            bt_->world->refreshBroadphaseProxy(a->body.get());
            a->graceSteps = kGraceSteps;
        }
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    return (layerMatrix_[layerA & 31] >> (layerB & 31)) & 1u;
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::RegisterCollider(Collider* c) {
    if (c->registered_) return;
    c->registered_ = true;
    colliders_.push_back(c);
    // The actor is made or changed at the next sync, so enabling many colliders costs one pass.
    structureDirty_ = true;
}

void PhysicsWorld::UnregisterCollider(Collider* c) {
    if (!c->registered_) return;
    c->registered_ = false;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    for (auto& a : actors_)
        for (auto& slot : a->colliders)
            if (slot == c) slot = nullptr;
    // Only a static collider has an entry here. A collider of a body merely leaves an empty slot,
    // and the compound is rebuilt at the next sync.
    auto it = staticActors_.find(c->instanceId());
    if (it != staticActors_.end()) {
        PhysicsActor* a = it->second;
        staticActors_.erase(it);
        DestroyActor(a);
    }
    structureDirty_ = true;
    // Comes last because it runs callbacks at once, and these may register or unregister more; the
    // lists must be consistent by then.
    ExitPairsOf(c->instanceId());
}

void PhysicsWorld::RegisterBody(RigidBody* rb) {
    if (rb->actor_) return;
    bodies_.push_back(rb);
    rb->actor_ = CreateActor(rb, nullptr);
    structureDirty_ = true;
}

void PhysicsWorld::UnregisterBody(RigidBody* rb) {
    if (!rb->actor_) return;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
    PhysicsActor* a = rb->actor_;
    // Keep what the body was doing, for a body enabled again.
    rb->pendingVelocity_ = FromBt(a->body->getLinearVelocity());
    rb->pendingAngularVelocity_ = FromBt(a->body->getAngularVelocity());
    rb->actor_ = nullptr;
    DestroyActor(a);
    // The body's colliders find a new owner at the next sync: an enabled body further up, or a
    // static actor each.
    structureDirty_ = true;
}

// Exactly one owner is used: the body, or the static collider when rb is null. The actor starts
// with an empty compound and outside the Bullet world; SyncActor adds it once it has shapes.
PhysicsActor* PhysicsWorld::CreateActor(RigidBody* rb, Collider* staticCollider) {
    auto a = std::make_unique<PhysicsActor>();
    a->rigidBody = rb;
    a->staticCollider = staticCollider;
    a->object = rb ? &rb->sceneObject() : &staticCollider->sceneObject();
    a->id = rb ? rb->instanceId() : staticCollider->instanceId();
    a->layer = a->object->layer();
    a->compound = std::make_unique<btCompoundShape>();
    btTransform t = a->TransformFromScene();
    a->motion = std::make_unique<btDefaultMotionState>(t);
    btRigidBody::btRigidBodyConstructionInfo info(0, a->motion.get(), a->compound.get());
    a->body = std::make_unique<btRigidBody>(info);
    a->body->setUserPointer(a.get());
    // Gravity is given per body (useGravity), never overwritten by the world.
    a->body->setFlags(a->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    a->body->setGravity(btVector3(0, 0, 0));
    // Recording the current pose keeps the first sync from taking the placement for a move.
    a->seenPosition = a->object->transform().position();
    a->seenRotation = a->object->transform().rotation();
    if (rb) {
        a->body->setLinearVelocity(ToBt(rb->pendingVelocity_));
        a->body->setAngularVelocity(ToBt(rb->pendingAngularVelocity_));
        rb->pendingVelocity_ = rb->pendingAngularVelocity_ = Vector3{};
        a->body->setSleepingThresholds(0.8f, 1.0f);
    }
    PhysicsActor* raw = a.get();
    actors_.push_back(std::move(a));
    return raw;
}

// The caller must already have dropped its own pointer to the actor. Both pair buffers are cleared
// of it because events may still be delivered from either, and the whole pool is walked, beyond
// the counts in use.
void PhysicsWorld::DestroyActor(PhysicsActor* a) {
    RemoveFromWorld(*a);
    for (auto& p : pairs_) {
        if (p.actorA == a) p.actorA = nullptr;
        if (p.actorB == a) p.actorB = nullptr;
    }
    for (auto& p : gathered_) {
        if (p.actorA == a) p.actorA = nullptr;
        if (p.actorB == a) p.actorB = nullptr;
    }
    actors_.erase(std::remove_if(actors_.begin(), actors_.end(), [a](auto& p) { return p.get() == a; }),
                  actors_.end());
}

void PhysicsWorld::AddToWorld(PhysicsActor& a) {
    if (a.inWorld) return;
    btRigidBody* b = a.body.get();
    if (a.isStatic()) {
        // Masking out the static group keeps two static colliders from ever forming a pair.
        bt_->world->addRigidBody(b, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        a.addedKinematic = false;
    } else if (a.isKinematic()) {
        // Added plainly, a kinematic body would get the static group and miss static triggers.
        bt_->world->addRigidBody(b, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
        // A sleeping kinematic body would no longer have its pose read from the motion state.
        b->forceActivationState(DISABLE_DEACTIVATION);
        a.addedKinematic = true;
    } else {
        bt_->world->addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Forced, because a plain state change does not override the DISABLE_DEACTIVATION left
        // from a time as kinematic, and the body could never sleep.
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
        a.addedKinematic = false;
    }
    a.inWorld = true;
    bt_->world->updateSingleAabb(b);
}

void PhysicsWorld::RemoveFromWorld(PhysicsActor& a) {
    if (!a.inWorld) return;
    bt_->world->removeRigidBody(a.body.get());
    a.inWorld = false;
}

void PhysicsWorld::OnKinematicChanged(RigidBody* rb) {
    PhysicsActor* a = rb->actor_;
    if (!a) return;
    btRigidBody* b = a->body.get();
    bool wasIn = a->inWorld;
    // The filter group is fixed when a body is added, so the switch needs a removal and a new add.
    RemoveFromWorld(*a);
    a->ApplyMassProps();
    if (rb->isKinematic()) {
        // A kinematic body follows its transform; it keeps no velocity of its own.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        // Bullet reads a kinematic body's pose from the motion state, so it must hold the place
        // where the body is now.
        a->motion->setWorldTransform(b->getWorldTransform());
        b->setInterpolationWorldTransform(b->getWorldTransform());
    } else {
        // Velocities given while kinematic are what the body moves on with.
        b->setLinearVelocity(ToBt(rb->pendingVelocity_));
        b->setAngularVelocity(ToBt(rb->pendingAngularVelocity_));
        rb->pendingVelocity_ = rb->pendingAngularVelocity_ = Vector3{};
        // These values mark drag, constraints and gravity as not yet given, so the next SyncActor
        // applies them again.
        a->appliedDrag = a->appliedAngularDrag = -1;
        a->appliedConstraints = -1;
        a->appliedGravity = Vector3{1e30f, 0, 0};
    }
    if (wasIn) {
        AddToWorld(*a);
        a->graceSteps = kGraceSteps;
    }
}

// ---- keeping Bullet in line with the scene ---------------------------------------------------

void PhysicsWorld::ResolveStructure() {
    structureDirty_ = false;
    // Each enabled collider belongs to the nearest enabled body above it, or stands alone.
    std::unordered_map<PhysicsActor*, std::vector<Collider*>> wanted;
    // Makes an entry for bodies without colliders too, so one that lost its last collider is
    // compared with an empty list and noticed.
    for (RigidBody* rb : bodies_) wanted[rb->actor_];
    for (Collider* c : colliders_) {
        RigidBody* rb = c->attachedRigidbody();
        // An enabled body may not be registered yet. Its collider stands alone until RegisterBody
        // marks the structure dirty again.
        if (rb && rb->actor_) {
            wanted[rb->actor_].push_back(c);
            auto it = staticActors_.find(c->instanceId());
            if (it != staticActors_.end()) {
                PhysicsActor* old = it->second;
                staticActors_.erase(it);
                DestroyActor(old);
            }
        } else {
            auto it = staticActors_.find(c->instanceId());
            PhysicsActor* a = it != staticActors_.end() ? it->second : nullptr;
            if (!a) staticActors_[c->instanceId()] = a = CreateActor(nullptr, c);
            wanted[a].push_back(c);
        }
    }
    for (auto& [a, list] : wanted) {
        // The order counts as well as the content, since child index i must mean colliders[i].
        if (a->colliders != list) {
            a->colliders = list;
            a->collidersChanged = true;
        }
    }
}

// Applies scene changes in a fixed order: a transform moved by code, then requested moves, shapes,
// layer and settings. Comparing with what was last seen or applied leaves an unchanged body alone,
// so that it can fall asleep.
void PhysicsWorld::SyncActor(PhysicsActor& a) {
    btRigidBody* b = a.body.get();
    const Transform& t = a.object->transform();

    // Placement: a transform moved by code since the body last wrote it teleports the body.
    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    bool moved = false;
    if (pos != a.seenPosition || rot != a.seenRotation) {
        btTransform wt = a.ObjectToBody(btTransform(ToBt(rot), ToBt(pos)));
        b->setWorldTransform(wt);
        // Bullet derives a kinematic body's velocity from the way between the interpolation pose
        // and the motion state. Setting both makes this a teleport without speed.
        b->setInterpolationWorldTransform(wt);
        a.motion->setWorldTransform(wt);
        a.seenPosition = pos;
        a.seenRotation = rot;
        moved = true;

        if (!a.isStatic()) b->activate(true);
    }
    if (RigidBody* rb = a.rigidBody) {
        if (rb->movePosition_ || rb->moveRotation_) {
            // Starts from the current pose, so a request for position alone keeps the rotation,
            // and the other way round.
            btTransform objectPose = a.BodyToObject(b->getWorldTransform());
            if (rb->movePosition_) objectPose.setOrigin(ToBt(*rb->movePosition_));
            if (rb->moveRotation_) objectPose.setRotation(ToBt(rb->moveRotation_->normalized()));
            btTransform wt = a.ObjectToBody(objectPose);
            rb->movePosition_.reset();
            rb->moveRotation_.reset();
            // The interpolation pose stays behind for a kinematic body, so the move gives it
            // speed: 0.1 units in a step of 0.02 count as 5 per second.
            a.motion->setWorldTransform(wt);  // a kinematic body moves there during the step
            if (!a.isKinematic()) {
                b->setWorldTransform(wt);
                b->setInterpolationWorldTransform(wt);
            }
            // Without this WriteBack would skip a kinematic body and its transform would stay at
            // the old place.
            a.writePending = true;
            b->activate(true);
            moved = true;
        }
    }

    // Shapes: new or resized colliders (the object's world scale is part of the shape).
    static thread_local std::vector<ChildKey> keys;
    bool setChanged = a.collidersChanged;
    a.collidersChanged = false;
    // Colliders replaced by others with equal keys can go on using the built shapes, so only an
    // actor still outside the world is rebuilt in that case.
    if (a.ComputeKeys(keys) || (setChanged && !a.inWorld)) {
        bool sameSet = !setChanged;

        float sink = a.Rebuild(keys, bt_->world.get());
        // If the lowest point sank by 0.3, the body is raised by 0.3. A changed set of colliders
        // is no growth and gets no lift.
        if (a.isDynamic() && sameSet && sink > 0) {
            // A shape that grew downwards would start inside the ground and be thrown out of it.
            btTransform wt = b->getWorldTransform();
            wt.setOrigin(wt.getOrigin() + btVector3(0, sink, 0));
            b->setWorldTransform(wt);
            b->setInterpolationWorldTransform(wt);
            a.motion->setWorldTransform(wt);
        }
        // An actor without shapes leaves the Bullet world but is kept, and returns when a collider
        // joins it.
        if (!a.keys.empty())
            AddToWorld(a);
        else
            RemoveFromWorld(a);
        if (!a.isStatic()) b->activate(true);
        moved = true;
    }

    int layer = a.object->layer();
    if (layer != a.layer) {
        a.layer = layer;
        if (a.inWorld) {
            // Bullet asks the layer filter when a pair forms, so existing pairs would go on under
            // the old layer.
            bt_->world->refreshBroadphaseProxy(b);
            a.graceSteps = kGraceSteps;
        }
    }

    if (RigidBody* rb = a.rigidBody; rb && !rb->isKinematic()) {
        if (rb->mass() != a.appliedMass) a.ApplyMassProps();
        if (rb->drag != a.appliedDrag || rb->angularDrag != a.appliedAngularDrag) {
            b->setDamping(DampingPerSecond(rb->drag), DampingPerSecond(rb->angularDrag));
            a.appliedDrag = rb->drag;
            a.appliedAngularDrag = rb->angularDrag;
        }
        if (rb->constraints != a.appliedConstraints) {
            int c = rb->constraints;
            // A factor of 0 stops motion along its axis: FreezePositionY alone gives (1, 0, 1).
            b->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1,
                                         c & FreezePositionZ ? 0 : 1));
            b->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1,
                                          c & FreezeRotationZ ? 0 : 1));
            a.appliedConstraints = c;
        }
        // The initial applied gravity matches no usual value, so a new body gets its gravity at
        // the first sync. A later change also wakes sleeping bodies.
        if (rb->useGravity != a.appliedUseGravity || gravity != a.appliedGravity) {
            b->setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            a.appliedUseGravity = rb->useGravity;
            a.appliedGravity = gravity;
            b->activate(true);
        }
        if (rb->pendingForce_ != Vector3{}) {
            // Bullet clears forces after the step, so this acts for one step: force 10 on mass 2
            // adds 0.1 to the speed in 0.02.
            b->applyCentralForce(ToBt(rb->pendingForce_));
            rb->pendingForce_ = Vector3{};
            b->activate(true);
        }
    }
    if (moved && a.inWorld) bt_->world->updateSingleAabb(b);
    // Taken before the step because solving a contact changes the velocity, and collision events
    // report the speed of approach.
    a.preStepVelocity = a.isStatic() ? Vector3{} : FromBt(b->getLinearVelocity());
}

void PhysicsWorld::SyncScene() {
    // Comes first, since SyncActor builds shapes from the collider lists set there.
    if (structureDirty_) ResolveStructure();
    for (auto& a : actors_) SyncActor(*a);
}

void PhysicsWorld::WriteBack() {
    for (auto& a : actors_) {
        if (!a->inWorld || a->isStatic()) continue;
        // Sleeping bodies are left out, and kinematic ones are written only after a requested
        // move, as they otherwise follow the transform.
        bool write = a->writePending || (a->isDynamic() && a->body->isActive());
        a->writePending = false;
        if (!write) continue;
        btTransform wt = a->BodyToObject(a->body->getWorldTransform());
        Vector3 p = FromBt(wt.getOrigin());
        Quaternion q = FromBt(wt.getRotation());
        Transform& t = a->object->transform();
        t.SetPositionAndRotation(p, q);
        // Read back instead of storing p and q: conversion through a parent can round them, and
        // the exact comparison in SyncActor would then see a move and wake the body each step.
        a->seenPosition = t.position();
        a->seenRotation = t.rotation();
    }
}

void PhysicsWorld::PhysicsStep(float) {
    SyncScene();
    // Zero substeps makes Bullet advance once by exactly this length, without collecting leftover
    // time or interpolating poses. Transforms are written before events are delivered, so
    // callbacks see the new positions.
    bt_->world->stepSimulation(kStep, 0);
    WriteBack();
    GatherPairs();
    DeliverEvents();
}

void PhysicsWorld::SuppressTriggerContacts() {
    btDispatcher* d = bt_->world->getDispatcher();
    for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        if (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()) continue;
        PhysicsActor* a = PhysicsActor::Of(m->getBody0());
        PhysicsActor* b = PhysicsActor::Of(m->getBody1());
        if (!a || !b) continue;
        // A manifold belongs to one pair of children, so its first point tells the colliders for
        // all its points.
        const btManifoldPoint& pt = m->getContactPoint(0);
        Collider* ca = a->ColliderAt(pt.m_index0);
        Collider* cb = b->ColliderAt(pt.m_index1);
        bool trigger = (ca && ca->isTrigger) || (cb && cb->isTrigger);
        // The solver skips points farther apart than this threshold, so the negative value rules
        // out all of them while they stay in the manifold for GatherPairs. Setting the large value
        // otherwise makes a collider solid again when isTrigger is turned off.
        m->setContactProcessingThreshold(trigger ? -BT_LARGE_FLOAT : BT_LARGE_FLOAT);
    }
}

}  // namespace engine
