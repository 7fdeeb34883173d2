/*
 * Runs a freeze as a small state machine driven by ManualUpdate. Play arms the timers; once the
 * delay has run out the body is stopped, and once the duration has run out it is released. The
 * cooldown counts down separately, from the moment Play accepts.
 */
#include "game/util/HitStopPlayer.h"

#include <algorithm>

HitStopPlayer::HitStopPlayer(engine::RigidBody* rigidbody) : _rigidbody(rigidbody) {}

HitStopPlayer::HitStopPlayer(engine::RigidBody* rigidbody, const std::vector<engine::Collider*>& colliders)
    : _rigidbody(rigidbody) {
    for (auto* c : colliders) _colliders.emplace_back(c);
}

void HitStopPlayer::Play(float duration, float delay) {
    if (_interval > 0) return;
    // A duration of 0.2 gives a cooldown of 0.8; from 1 upwards there is none.
    _interval = std::max(1 - duration, 0.0f);
    if (_playing) return;  // only the cooldown is renewed
    _playing = true;
    _delay = delay;
    _duration = duration;
}

void HitStopPlayer::ManualUpdate(float deltaTime) {
    _interval -= deltaTime;
    if (!_playing) return;
    _delay -= deltaTime;
    if (_delay > 0) return;
    // Stops the body once per freeze: a second stop would save the zeroed velocities and lose the
    // real ones.
    if (!_stopping) {
        _stopping = true;
        StopRigidbody();
    }
    // The update that starts the freeze also counts towards it, so a duration no longer than
    // deltaTime starts and ends in one call.
    _duration -= deltaTime;
    if (_duration > 0) return;
    ResumeRigidbody();
    _stopping = false;
    _playing = false;
}

void HitStopPlayer::StopRigidbody() {
    engine::RigidBody* rb = _rigidbody.get();
    if (!rb) return;  // the body is gone: nothing to freeze
    // Both velocities must be read before they are zeroed below.
    _angularVelocityForResume = rb->angularVelocity();
    _velocityForResume = rb->velocity();
    rb->SetAngularVelocity({});
    rb->SetVelocity({});
    rb->SetKinematic(true);
    SetColliderActive(true);
}

void HitStopPlayer::ResumeRigidbody() {
    engine::RigidBody* rb = _rigidbody.get();
    if (!rb) return;
    rb->SetAngularVelocity(_angularVelocityForResume);
    rb->SetVelocity(_velocityForResume);
    rb->SetKinematic(false);
    SetColliderActive(true);
}

void HitStopPlayer::SetColliderActive(bool active) {
    for (auto& c : _colliders)
        if (engine::Collider* col = c.get()) col->SetEnabled(active);
}
