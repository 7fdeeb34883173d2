#pragma once
// Moves the camera rig a little every step towards the target plus an offset, with a softer
// response to small sideways errors; can jump there at once or shake the view.
#include <optional>

#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/views/CameraFraming.h"
#include "game/views/CameraView.h"

namespace Tessel::Scripts::Presentations {

class CameraTracker {
  public:
    CameraTracker(CameraView* camera, engine::Transform* target);

    void SetupPosition(engine::Vector3 cameraVector) { _offset = cameraVector; }
    void SetOffset(engine::Vector3 offset) { _customOffset = offset; }
    void SetSpeed(float value) { _speed = value; }
    void SetFOV(int value);
    // With a framing, the goal is kept where the view stays inside the arena, and the rig where
    // the target stays in the free part of the screen.
    void SetFraming(const CameraFraming& framing) { _framing = framing; }
    const CameraFraming* framing() const { return _framing ? &*_framing : nullptr; }
    engine::Vector3 offset() const { return _offset; }
    void ManualUpdate(float deltaTime);
    void FocusImmediately();
    // A 0.25 s position shake of the shake root along the camera's line of sight.
    void Shake(float strength);

    // Read from the camera itself (shake included), not from the rig.
    engine::Vector3 forward() const;
    engine::Vector3 position() const;

    bool stopUpdatePosition = false;

  private:
    engine::Ref<CameraView> _camera;
    engine::Ref<engine::Transform> _target;
    engine::Vector3 _offset;
    float _speed = 0;
    engine::Vector3 _customOffset;
    std::optional<CameraFraming> _framing;
};

}  // namespace Tessel::Scripts::Presentations

// The game's own code names it without the kit namespace.
using Tessel::Scripts::Presentations::CameraTracker;
