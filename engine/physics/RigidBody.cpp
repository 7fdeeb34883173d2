/*
 * Gives a scene component its mass, velocities, forces and pose, backed by a Bullet body while the
 * physics world holds an actor for it. Enabling registers the component with the world and
 * disabling takes it out; whether actor_ is set then decides the path of most calls. Without an
 * actor, velocities and forces collect in the pending fields, and a kinematic body keeps its
 * velocities there too. With a dynamic actor, calls go straight to the Bullet body, which is woken
 * before it is changed.
 */
#include "engine/physics/RigidBody.h"

#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RigidBody::DescribeFields(FieldList<RigidBody>& f) {
    f.Add("mass", &RigidBody::mass_);
    f.Add("drag", &RigidBody::drag);
    f.Add("angularDrag", &RigidBody::angularDrag);
    f.Add("useGravity", &RigidBody::useGravity);
    f.Add("isKinematic", &RigidBody::isKinematic_);
    f.Add("constraints", &RigidBody::constraints);
}

// The context or its systems may already be gone when the component dies, so both are checked
// before the world is reached.
RigidBody::~RigidBody() {
    EngineContext* ctx = contextIfAlive();
    if (actor_ && ctx && ctx->hasSystems()) ctx->physics().UnregisterBody(this);
}

void RigidBody::OnEnable() {
    context().physics().RegisterBody(this);
}

void RigidBody::OnDisable() {
    context().physics().UnregisterBody(this);
}

void RigidBody::SetMass(float m) {
    // Zero, negative and NaN masses all fail the test and become 1e-7, so this setter never stores
    // a zero divisor for f / m in AddForce.
    mass_ = m > 0 ? m : 1e-7f;
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    // While kinematic, velocity() reads the pending values, so stale ones are cleared here and the
    // body reports zero until new ones are set.
    if (kinematic) pendingVelocity_ = pendingAngularVelocity_ = Vector3{};
    isKinematic_ = kinematic;
    if (actor_) context().physics().OnKinematicChanged(this);
}

// A kinematic body keeps velocities given to it for when it turns dynamic again.
Vector3 RigidBody::velocity() const {
    if (!actor_ || isKinematic_) return pendingVelocity_;
    return FromBt(actor_->body->getLinearVelocity());
}

void RigidBody::SetVelocity(Vector3 v) {
    if (!actor_ || isKinematic_) {
        pendingVelocity_ = v;
        return;
    }
    btRigidBody* b = actor_->body.get();
    // A sleeping body would zero the velocity at the next step: wake it first.
    b->activate(true);
    // The factor scales each axis: (3, 4, 0) with a factor of (1, 0, 1) becomes (3, 0, 0).
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
}

Vector3 RigidBody::angularVelocity() const {
    if (!actor_ || isKinematic_) return pendingAngularVelocity_;
    return FromBt(actor_->body->getAngularVelocity());
}

void RigidBody::SetAngularVelocity(Vector3 w) {
    if (!actor_ || isKinematic_) {
        pendingAngularVelocity_ = w;
        return;
    }
    btRigidBody* b = actor_->body.get();
    b->activate(true);
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
}

void RigidBody::AddForce(Vector3 f, ForceMode mode) {
    if (isKinematic_) return;
    float m = mass_;
    if (!actor_) {
        // With mass 2, an acceleration of 3 is kept as a force of 6, and an impulse of 6 as a
        // velocity change of 3.
        switch (mode) {
            case ForceMode::Force:
                pendingForce_ += f;
                break;
            case ForceMode::Acceleration:
                pendingForce_ += f * m;
                break;
            case ForceMode::Impulse:
                pendingVelocity_ += f / m;
                break;
            case ForceMode::VelocityChange:
                pendingVelocity_ += f;
                break;
        }
        return;
    }
    btRigidBody* b = actor_->body.get();
    // A sleeping body ignores forces: wake it first.
    b->activate(true);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            b->applyCentralForce(ToBt(f * m));
            break;
        case ForceMode::Impulse:
            // SetMass changes only mass_, so dividing by it here uses the newest mass, whatever
            // the Bullet body holds.
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(f / m) * b->getLinearFactor());
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(f) * b->getLinearFactor());
            break;
    }
}

// Only stores the target: position() is unchanged by the call, and a second call before the step
// replaces the first.
void RigidBody::MovePosition(Vector3 p) {
    movePosition_ = p;
}
void RigidBody::MoveRotation(Quaternion q) {
    moveRotation_ = q;
}

Vector3 RigidBody::position() const {
    if (actor_ && actor_->inWorld)
        return FromBt(actor_->BodyToObject(actor_->body->getWorldTransform()).getOrigin());
    return transform().position();
}

Quaternion RigidBody::rotation() const {
    if (actor_ && actor_->inWorld)
        return FromBt(actor_->BodyToObject(actor_->body->getWorldTransform()).getRotation());
    return transform().rotation();
}

bool RigidBody::IsSleeping() const {
    return actor_ && actor_->inWorld && !actor_->body->isActive();
}

void RigidBody::WakeUp() {
    // Forced, because Bullet's plain activate() skips kinematic bodies.
    if (actor_) actor_->body->activate(true);
}

}  // namespace engine
