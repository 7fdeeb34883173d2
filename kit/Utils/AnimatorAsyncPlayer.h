#pragma once
// Step routines that start an animation state and end when it has played through, so that a
// caller can play a motion and then go on:
//   co_await AnimatorAsyncPlayer::CoPlay(animator, "Jump");
// Every wait here is bounded while frames run: a destroyed or disabled animator ends it, and
// so does the layer moving to another state.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/loop/StepRoutine.h"
#include "engine/scene/Ref.h"

namespace Tessel::Scripts::Utils {

class AnimatorAsyncPlayer {
  public:
    // A wait object: keepWaiting() is asked once per frame and the waiting routine resumes when
    // it answers false. Made right after a request, it evaluates the animator at once so that
    // the requested state is current, and then waits while the layer stays in that state and
    // its normalised time is below 1 minus the tail offset.
    class WaitForAnimation {
      public:
        WaitForAnimation(engine::Animator& animator, int layerNo, float tailOffsetTime = 0);
        bool keepWaiting() const;
        // co_await wait.AsWait();
        engine::WaitWhile AsWait() const;

      private:
        engine::Ref<engine::Animator> _animator;
        int _lastStateHash = 0;
        int _layerNo = 0;
        float _tailOffsetNormalizedTime = 0;
    };

    static engine::StepRoutine CoPlay(engine::Animator& animator, std::string stateName, int layerNo = 0);
    static engine::StepRoutine CoPlay(engine::Animator& animator, int stateNameHash, int layerNo = 0);
    static engine::StepRoutine CoCrossFadeInFixedTime(engine::Animator& animator, std::string stateName,
                                                      float fixedTransitionDuration, int layerNo = 0);
    static engine::StepRoutine CoCrossFadeInFixedTime(engine::Animator& animator, int stateNameHash,
                                                      float fixedTransitionDuration, int layerNo = 0);

  private:
    static engine::StepRoutine CoWait(engine::Animator& animator, int layerNo);
    static engine::StepRoutine CoWaitCrossFade(engine::Animator& animator, int layerNo);
};

}  // namespace Tessel::Scripts::Utils
