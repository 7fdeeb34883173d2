#pragma once
// Scripted camera moves: slides a camera horizontally, keeping its height and orientation,
// until its line of sight passes through a point at that point's height. At once, as an eased
// move over a fixed time, or as a track-down that follows a moving point with a tightening grip.
#include <functional>

#include "engine/core/Vector.h"
#include "engine/loop/StepRoutine.h"
#include "engine/render/Camera.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Easing.h"

namespace Tessel::Scripts::Presentations {

class CameraOperator {
  public:
    explicit CameraOperator(engine::Camera* camera);

    // The track-down advances by this step, not by the frame's own duration.
    void ManualUpdate(float deltaTime) { _deltaTime = deltaTime; }
    engine::Vector3 GetPosition() const;
    void FocusCameraImmediately(engine::Vector3 targetPosition);
    // `duration` must be above 0.
    engine::StepRoutine CoFocusCamera(engine::Vector3 targetPosition, float duration, engine::Ease ease);
    engine::StepRoutine CoTrackDownCamera(std::function<engine::Vector3()> getPositionDelegate,
                                          float duration);

    bool operating() const { return _operating; }

  private:
    // The horizontal move that puts the line of sight through `target` at its height.
    engine::Vector3 CalcOffsetVectorFromCamera(engine::Vector3 target) const;

    engine::Ref<engine::Transform> _camera;
    float _deltaTime = 0;
    bool _operating = false;
};

}  // namespace Tessel::Scripts::Presentations
