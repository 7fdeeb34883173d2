#pragma once
// Animator operations as step routines on the animator itself (each waits for the matching
// AnimatorAsyncPlayer routine), and two routines that watch a cross-fade.
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/loop/StepRoutine.h"

namespace Tessel::Scripts::Extensions {

class AnimatorExtension {
  public:
    using ClipCallback = std::function<void(const engine::AnimationClip*)>;

    static engine::StepRoutine CoPlay(engine::Animator& self, int stateNameHash, int layerNo = 0);
    static engine::StepRoutine CoPlay(engine::Animator& self, std::string stateName, int layerNo = 0);
    static engine::StepRoutine CoCrossFadeInFixedTime(engine::Animator& self, std::string stateName,
                                                      float fixedTransitionDuration = 0.01f, int layerNo = 0);
    static engine::StepRoutine CoCrossFadeInFixedTime(engine::Animator& self, int stateNameHash,
                                                      float fixedTransitionDuration = 0.01f, int layerNo = 0);
    // Ends once the layer's cross-fade target is known (see CoGetNextClipInfoForCrossFade).
    static engine::StepRoutine CoWaitForChangeStateAfterCrossFade(engine::Animator& animator, int layerNo);
    // Reports the first clip of the layer's transition target once a transition towards a clip
    // other than the current state's is seen (on the first frame it is visible), and ends.
    // It does not poll without end: once at least one frame has passed with no request pending
    // and no transition in progress (the cross-fade finished unseen, or targets the clip already
    // playing, or another request replaced it), it reports the current state's first clip; a
    // destroyed or disabled animator ends it with no clip.
    static engine::StepRoutine CoGetNextClipInfoForCrossFade(engine::Animator& animator, int layerNo,
                                                             ClipCallback onComplete);
};

}  // namespace Tessel::Scripts::Extensions
