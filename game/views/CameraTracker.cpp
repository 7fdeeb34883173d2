/*
 * Drives the camera rig towards a goal made of the target's position plus two offsets, covering a
 * share of the remaining way on each ManualUpdate. When a framing is set it acts twice: it limits
 * the goal before the step, and corrects the result after it, since a lagging step could leave the
 * target off screen. Shaking moves a different transform, so the rig position read back for the
 * next step never contains it.
 */
#include "game/views/CameraTracker.h"

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/Mathf.h"
#include "engine/tween/Tweens.h"

namespace Tessel::Scripts::Presentations {

using namespace engine;

CameraTracker::CameraTracker(CameraView* camera, Transform* target) : _camera(camera), _target(target) {}

void CameraTracker::SetFOV(int value) {
    if (_camera && _camera->main()) _camera->main()->fieldOfView = static_cast<float>(value);
}

void CameraTracker::ManualUpdate(float deltaTime) {
    if (stopUpdatePosition || !_camera || !_target) return;
    Transform& rig = _camera->transform();
    Vector3 o = _offset + _customOffset;
    Vector3 c = rig.position();
    Vector3 t = _target->position();
    Vector3 goal = t + o;
    if (_framing) goal = _framing->ClampGoal(goal);
    // Capped at 1 so that a long step lands on the goal instead of passing it. Speed 5 over 0.02 s
    // covers a tenth of the gap.
    float step = Mathf::Clamp01(_speed * deltaTime);
    float y = c.y + (goal.y - c.y) * step;
    float z = c.z + (goal.z - c.z) * step;
    float dx = goal.x - c.x;
    // Sideways damping near the goal; a zero offset has no length to damp against.
    float half = 0.5f * o.magnitude();
    // With an offset 10 long, half is 5: a sideways error of 2 gives k = 0.4, and from 5 on the
    // full step is taken.
    float k = half > 0 ? Mathf::Clamp01(std::fabs(dx) / half) : 1.0f;
    float x = c.x + dx * step * k;
    Vector3 next(x, y, z);
    if (_framing) next = _framing->KeepInView(next, t);
    rig.SetPosition(next);
}

// Ignores stopUpdatePosition, which holds back ManualUpdate alone.
void CameraTracker::FocusImmediately() {
    if (!_camera || !_target) return;
    Vector3 t = _target->position();
    Vector3 goal = t + _offset + _customOffset;
    if (_framing) goal = _framing->KeepInView(_framing->ClampGoal(goal), t);
    _camera->transform().SetPosition(goal);
}

void CameraTracker::Shake(float strength) {
    if (!_camera || !_camera->shakeRoot()) return;
    // Feedback only: the shake's draws never shift the game's.
    Tweens::ShakePosition(*_camera->shakeRoot(), 0.25f, forward() * strength, 10, 90, false, true,
                          &engine::Ctx().effectsRandom);
}

Vector3 CameraTracker::forward() const {
    Camera* cam = _camera ? _camera->main() : nullptr;
    return cam ? cam->transform().forward() : Vector3::forward();
}

Vector3 CameraTracker::position() const {
    Camera* cam = _camera ? _camera->main() : nullptr;
    return cam ? cam->transform().position() : Vector3::zero();
}

}  // namespace Tessel::Scripts::Presentations
