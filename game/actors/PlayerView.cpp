/*
 * Turns a pull into a visible pose and then a shot, and gathers contacts for the play loop.
 * StartDrag stops the ball and stores its position as the anchor, Dragging just records a
 * direction and a length, and Update reads both once per rendered frame to place the body around
 * the anchor. EndDrag drops the anchor and applies the force. Separately, the callbacks wired in
 * Init append to the per-frame lists, which ManualLateUpdate empties, so they have to be read
 * before that call.
 */
#include "game/actors/PlayerView.h"

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/Mathf.h"
#include "engine/core/SimMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/rules/GameData.h"

using namespace engine;
using Tessel::Scripts::Views::CollisionHandler;
using Tessel::Scripts::Views::ComponentTypeId;
using Tessel::Scripts::Views::TriggerHandler;

void PlayerView::DescribeFields(FieldList<PlayerView>& f) {
    f.Add("_body", &PlayerView::_body);
    f.Add("_rigidbody", &PlayerView::_rigidbody);
    f.Add("_triggerHandler", &PlayerView::_triggerHandler);
    f.Add("_collisionHandler", &PlayerView::_collisionHandler);
    f.Add("_amplitudeSpeed", &PlayerView::_amplitudeSpeed);
    f.Add("_amplitudeRadius", &PlayerView::_amplitudeRadius);
    f.Add("_pullRadius", &PlayerView::_pullRadius);
}

void PlayerView::Init(const Guid& modelGuid, Color color) {
    _playerGuid = modelGuid;
    if (_body) {
        _body->Init();
        _body->SetColor(color);
        _body->SetPattern(GameData::Current().theme().PatternOf(color));
    }
    if (_triggerHandler) {
        _triggerHandler->Setup(std::vector<ComponentTypeId>{ComponentTypeId::Of<GateView>()});
        _triggerHandler->onEnterType = [this](Component* c) {
            if (auto* gate = dynamic_cast<GateView*>(c)) _enteredGatesOnFrame.emplace_back(gate);
        };
    }
    if (_collisionHandler) {
        _collisionHandler->Setup(std::vector<ComponentTypeId>{ComponentTypeId::Of<ColorlessView>(),
                                                              ComponentTypeId::Of<PlayerView>()});
        _collisionHandler->onEnterComponent = [this](Component* c) {
            if (auto* v = dynamic_cast<ColorlessView*>(c)) _collidedColorlessViewsOnFrame.emplace_back(v);
        };
        _collisionHandler->onEnter = [this](const Collision& c) {
            auto* other = c.sceneObject().GetComponent<PlayerView>();
            // If both balls report the same meeting, the id comparison keeps one entry: with ids
            // 12 and 30, ball 12 records the speed and ball 30 does not.
            if (other && other != this && sceneObject().instanceId() < other->sceneObject().instanceId())
                _ballImpactsOnFrame.push_back(c.relativeVelocity.magnitude());
        };
    }
}

void PlayerView::SetSize(float size) {
    if (_body) _body->SetSize(size);
}

void PlayerView::StartDrag() {
    if (_rigidbody) {
        // Motion left from an earlier shot would otherwise act against the anchored pose.
        _rigidbody->SetVelocity(Vector3{});
        _rigidbody->SetAngularVelocity(Vector3{});
    }
    SetPullAnchor();
}

void PlayerView::SetPullAnchor() {
    _anchored = true;
    _anchorPosition = transform().position();
}

void PlayerView::Dragging(Vector3 pullDirection, float length) {
    SetPullLength(pullDirection * length);
}

// Splits the vector into a unit direction and a length. A zero vector gives a zero direction
// instead of a division by zero, and Update then leaves the rotation alone.
void PlayerView::SetPullLength(Vector3 pullVector) {
    float m = pullVector.magnitude();
    _pullDirection = m > 0 ? pullVector / m : Vector3{};
    _pullLength = m;
}

void PlayerView::Update() {
    if (!_anchored) return;
    Transform& t = transform();
    if (_pullDirection.magnitude() > 0.1f)
        t.SetRotation(Quaternion::LookRotation(-_pullDirection, Vector3::up()));
    // The share of a full pull: with _pullRadius at 2, a pull of 1 gives 0.5 and an x scale of
    // 0.85. From 2 upwards it stays at 1 and 0.7, so a longer pull moves the ball no further.
    float k = Mathf::Clamp(_pullLength / _pullRadius, 0.0f, 1.0f);
    t.SetLocalScale(Vector3(1 - 0.3f * k, 1, 1));
    float r = static_cast<float>(Ctx().time.realtimeSinceStartup);
    float w = k * _amplitudeRadius * engine::SimMath::Sin(r * _amplitudeSpeed);
    if (!_rigidbody) return;
    // The wobble goes along world z whichever way the pull points. It is added before the
    // obstruction check, so it is shortened together with the pull.
    Vector3 offset(k * _pullDirection.x * _pullRadius, 0, k * _pullDirection.z * _pullRadius + w);
    offset = offset * UnobstructedFraction(offset);
    // The anchor fixes x and z only; the height is the body's present one.
    Vector3 p(_anchorPosition.x + offset.x, _rigidbody->position().y, _anchorPosition.z + offset.z);
    _rigidbody->MovePosition(p);
}

// Casts a ray from the anchor, because the offset is measured from there and not from where the
// ball was last drawn. Needs _rigidbody to be set, which Update checks before calling.
float PlayerView::UnobstructedFraction(Vector3 offset) const {
    offset.y = 0;
    float length = offset.magnitude();
    if (length <= 1e-6f) return 1;
    Vector3 d = offset / length;
    // The ball's own radius: its sphere's world extent.
    float radius = 0.5f;
    int mask = ~0;
    if (_body)
        if (auto* sphere = _body->sceneObject().GetComponentInChildren<SphereCollider>()) {
            radius = sphere->bounds().extents.x;
            // The ray starts inside the ball: leave out the ball's own layer (the template puts
            // its body on a layer of its own).
            if (int layer = sphere->sceneObject().layer(); layer != 0) mask = ~(1 << layer);
        }
    auto& world = Ctx().physics();
    bool hitTriggers = world.queriesHitTriggers;
    // This switch belongs to the whole physics world, so it is put back right after the cast,
    // before any return. While it is off, trigger volumes such as the gates do not hold a pull
    // back.
    world.queriesHitTriggers = false;
    RaycastHit hit;
    Vector3 origin(_anchorPosition.x, _rigidbody->position().y, _anchorPosition.z);
    // The extra 4 radii find surfaces that the ball's side would touch although its centre stops
    // short of them. A hit on the ball's own body does not count as blocked.
    bool blocked = world.Raycast(origin, d, length + 4 * radius, hit, mask) && hit.collider &&
                   hit.collider->attachedRigidbody() != _rigidbody.get();
    world.queriesHitTriggers = hitTriggers;
    if (!blocked) return 1;
    // Along the ray the sphere touches the surface radius / cos(incidence) before its centre would.
    float facing = -Vector3::Dot(d, hit.normal);
    // A surface almost parallel to the pull, or facing away, sets no limit; this also keeps the
    // division below away from zero.
    if (facing <= 0.05f) return 1;
    // With radius 0.5, an offset of 2 and a head-on wall (facing 1) at distance 1.5, 1 is allowed
    // and the result is 0.5. At facing 0.5 the same hit allows 0.5, giving 0.25. A negative
    // allowance clamps to 0 and leaves the ball at its anchor.
    float allowed = hit.distance - radius / facing;
    return Mathf::Clamp(allowed / length, 0.0f, 1.0f);
}

// Lets go at the place the ball has been pulled to, not at the old anchor, and undoes the squash.
// The rotation stays as the pull left it.
void PlayerView::UnsetPullAnchor() {
    _anchored = false;
    _anchorPosition = transform().position();
    _pullDirection = Vector3{};
    _pullLength = 0;
    if (_rigidbody) _rigidbody->MovePosition(_anchorPosition);
    transform().SetLocalScale(Vector3(1, 1, 1));
}

void PlayerView::EndDrag(Vector3 forceVector) {
    ++_shotCount;
    // Comes before the force: once _anchored is false, Update no longer moves the body, and the
    // shot can carry it away.
    UnsetPullAnchor();
    if (_rigidbody) _rigidbody->AddForce(forceVector, ForceMode::Force);
}

Transform* PlayerView::GetBodyTransform() const {
    return _body ? &_body->transform() : nullptr;
}

void PlayerView::ManualUpdate() {
    if (_body) _body->ManualUpdate();
}

void PlayerView::ManualLateUpdate() {
    if (_body) _body->ManualLateUpdate();
    _enteredGatesOnFrame.clear();
    _collidedColorlessViewsOnFrame.clear();
    _ballImpactsOnFrame.clear();
    if (_triggerHandler) _triggerHandler->ResetTriggerState();
}
