/*
 * Moves a camera by adding one offset, computed by CalcOffsetVectorFromCamera, to its position.
 * The immediate and the eased move compute it once, while the track-down recomputes it every frame
 * from the delegate. Both routines hold _operating true while they run, and a missing camera makes
 * every operation do nothing.
 */
#include "kit/Presentations/CameraOperator.h"

#include "engine/core/Mathf.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/tween/Tweens.h"
#include "kit/Math/MPlane.h"
#include "kit/Utils/MathUtil.h"

namespace Tessel::Scripts::Presentations {

using namespace engine;
using Tessel::Scripts::Math::MPlane;
using Tessel::Scripts::Utils::MathUtil;

CameraOperator::CameraOperator(Camera* camera) {
    if (camera) _camera.Set(&camera->transform());
}

Vector3 CameraOperator::GetPosition() const {
    return _camera ? _camera->position() : Vector3::zero();
}

Vector3 CameraOperator::CalcOffsetVectorFromCamera(Vector3 target) const {
    if (!_camera) return Vector3::zero();
    Vector3 c = _camera->position();
    Vector3 f = _camera->forward();
    MPlane ground(Vector3(0, target.y, 0), Vector3(0, 1, 0));
    // Looking along (0, -1, 1) from (0, 10, 0), the line meets height 0 at (0, 0, 10); a target of
    // (3, 0, 12) gives the offset (3, 0, 2).
    Vector3 hit = MathUtil::CalcIntersectOnPlane(c, f, ground);
    return target - hit;
}

void CameraOperator::FocusCameraImmediately(Vector3 targetPosition) {
    if (!_camera) return;
    _camera->SetPosition(_camera->position() + CalcOffsetVectorFromCamera(targetPosition));
}

StepRoutine CameraOperator::CoFocusCamera(Vector3 targetPosition, float duration, Ease ease) {
    _operating = true;
    if (_camera) {
        Vector3 from = _camera->position();
        Vector3 to = from + CalcOffsetVectorFromCamera(targetPosition);
        Ref<Transform> camera = _camera;
        // Captures copies rather than this, so the tween callback does not depend on the
        // operator's lifetime.
        auto onValue = [camera, from, to](float v) {
            if (camera) camera->SetPosition(from + (to - from) * Mathf::Clamp01(v));
        };
        Tween tween = Tweens::Float(0, 1, duration, onValue);
        tween.SetEase(ease).SetLink(&_camera->sceneObject());
        co_await tween.WaitForCompletion();
    }
    _operating = false;
}

StepRoutine CameraOperator::CoTrackDownCamera(std::function<Vector3()> getPositionDelegate, float duration) {
    _operating = true;
    float remaining = duration;
    while (remaining >= 0 && _camera) {
        remaining -= _deltaTime;
        Vector3 target = getPositionDelegate();
        Vector3 c = _camera->position();
        Vector3 goal = c + CalcOffsetVectorFromCamera(target);
        // The share of the gap kept this frame, falling from about 1 to 0.85: halfway through it
        // is 0.925, so 7.5% of the gap closes.
        float k = Mathf::Clamp01(0.85f + (1 - 0.85f) * Mathf::Clamp01(remaining / duration));
        _camera->SetPosition(goal + (c - goal) * k);
        co_await NextFrame{};
    }
    _operating = false;
}

}  // namespace Tessel::Scripts::Presentations
