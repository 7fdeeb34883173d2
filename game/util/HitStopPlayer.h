#pragma once
// A hit stop for one rigid body: after an optional delay the body is frozen for a while
// (velocities saved and zeroed, body made kinematic), then released with exactly the saved
// velocities. A cooldown refuses new requests for a while after each accepted one. The owner
// advances it with ManualUpdate once per frame.
//
// The colliders given stay on during the freeze (the freeze and the release both switch them
// on): the frozen body keeps blocking others and keeps its trigger overlaps, and the physics
// world hides the exit and enter that Bullet would see at the kinematic switch.
#include <vector>

#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Ref.h"

class HitStopPlayer {
  public:
    explicit HitStopPlayer(engine::RigidBody* rigidbody);
    HitStopPlayer(engine::RigidBody* rigidbody, const std::vector<engine::Collider*>& colliders);

    void Play(float duration, float delay = 0);
    void ManualUpdate(float deltaTime);
    bool playing() const { return _playing; }

  private:
    void StopRigidbody();
    void ResumeRigidbody();
    void SetColliderActive(bool active);

    engine::Ref<engine::RigidBody> _rigidbody;
    std::vector<engine::Ref<engine::Collider>> _colliders;
    bool _playing = false;
    engine::Vector3 _angularVelocityForResume{};
    engine::Vector3 _velocityForResume{};
    float _interval = 0;
    float _delay = 0;
    float _duration = 0;
    bool _stopping = false;
};
