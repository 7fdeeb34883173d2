#pragma once
// Plays a list of animation states one after another on an animator, for checking a
// character's motions by eye. Besides state names the list takes control entries: "[ResetY]"
// (local height to 0), "[ApplyRootMotion:true]" and "[ApplyRootMotion:false]". Each step is
// logged; afterwards the character is put back where it was and its former state plays again.
// A looping motion is shown for 2 seconds, a one-shot motion until it has played through.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/loop/StepRoutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Tessel::Scripts::Debugs {

class MotionChecker : public engine::Component {
    ENGINE_COMPONENT(MotionChecker)
  public:
    // Requests a run; it starts on the next frame unless one is already in progress. A request
    // made during a run is dropped when that run ends.
    void Execute() { _execute = true; }
    bool playing() const { return _playing; }

    void Update() override;

    engine::Ref<engine::Animator> _animator;
    std::vector<std::string> _motionNames;
    float _transitionTime = 0.01f;
    bool _execute = false;
    bool _playing = false;

  private:
    engine::StepRoutine CoExecute();
    engine::StepRoutine CoPlay(std::string motionName, std::function<void()> onComplete);
};

}  // namespace Tessel::Scripts::Debugs
