/*
 * Offers waits on an animator as routines. Playing and cross-fading are handed straight to
 * AnimatorAsyncPlayer, while CoGetNextClipInfoForCrossFade polls the animator itself for the clip
 * a fade leads to; CoWaitForChangeStateAfterCrossFade is the same poll with its result dropped.
 * The poll takes the clip current at its start as the one being left, so it belongs right beside
 * the fade request.
 */
#include "kit/Extensions/AnimatorExtension.h"

#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/Ref.h"
#include "kit/Utils/AnimatorAsyncPlayer.h"

namespace Tessel::Scripts::Extensions {

using engine::AnimationClip;
using engine::Animator;
using engine::StepRoutine;
using Utils::AnimatorAsyncPlayer;

namespace {

// Only the first clip counts, even where a state blends several; null when there is none.
const AnimationClip* FirstClip(const std::vector<engine::AnimatorClipInfo>& clips) {
    return clips.empty() ? nullptr : clips[0].clip;
}

// One shared callback that does nothing.
const AnimatorExtension::ClipCallback& Ignore() {
    // Static, because it is handed out by reference and must outlive the call.
    static const AnimatorExtension::ClipCallback fn = [](const AnimationClip*) {};
    return fn;
}

}  // namespace

StepRoutine AnimatorExtension::CoPlay(Animator& self, int stateNameHash, int layerNo) {
    co_await AnimatorAsyncPlayer::CoPlay(self, stateNameHash, layerNo);
}

StepRoutine AnimatorExtension::CoPlay(Animator& self, std::string stateName, int layerNo) {
    co_await AnimatorAsyncPlayer::CoPlay(self, std::move(stateName), layerNo);
}

StepRoutine AnimatorExtension::CoCrossFadeInFixedTime(Animator& self, std::string stateName,
                                                      float fixedTransitionDuration, int layerNo) {
    co_await AnimatorAsyncPlayer::CoCrossFadeInFixedTime(self, std::move(stateName), fixedTransitionDuration,
                                                         layerNo);
}

StepRoutine AnimatorExtension::CoCrossFadeInFixedTime(Animator& self, int stateNameHash,
                                                      float fixedTransitionDuration, int layerNo) {
    co_await AnimatorAsyncPlayer::CoCrossFadeInFixedTime(self, stateNameHash, fixedTransitionDuration,
                                                         layerNo);
}

StepRoutine AnimatorExtension::CoWaitForChangeStateAfterCrossFade(Animator& animator, int layerNo) {
    co_await CoGetNextClipInfoForCrossFade(animator, layerNo, Ignore());
}

// Looks once a frame and ends in one of three ways: with null when the animator is gone or
// inactive, with the next clip when a transition shows a different one, or with the current clip
// once nothing is fading or pending.
StepRoutine AnimatorExtension::CoGetNextClipInfoForCrossFade(Animator& animator, int layerNo,
                                                             ClipCallback onComplete) {
    // The animator can be destroyed between frames, so it is fetched anew from this reference on
    // each pass.
    engine::Ref<Animator> ref(&animator);
    const AnimationClip* remembered = FirstClip(animator.GetCurrentAnimatorClipInfo(layerNo));
    bool waited = false;
    while (true) {
        Animator* a = ref.get();
        if (!a || a->isDestroyed() || !a->isActiveAndEnabled()) {
            if (onComplete) onComplete(nullptr);
            co_return;
        }
        auto next = a->GetNextAnimatorClipInfo(layerNo);
        if (!next.empty()) {
            const AnimationClip* target = FirstClip(next);
            // A next clip equal to the remembered one does not end the wait; a fade back into the
            // same clip ends through the branch below. With nothing remembered, the first next
            // clip is taken.
            if (!remembered || target != remembered) {
                if (onComplete) onComplete(target);
                co_return;
            }
        } else if (waited && !a->IsInTransition(layerNo) && !a->HasPendingRequest(layerNo)) {
            // Needs at least one frame to have passed, so that a fade requested in the same frame
            // can show up first. This also covers a change too short to be seen as a transition.
            if (onComplete) onComplete(FirstClip(a->GetCurrentAnimatorClipInfo(layerNo)));
            co_return;
        }
        co_await engine::NextFrame{};
        waited = true;
    }
}

}  // namespace Tessel::Scripts::Extensions
