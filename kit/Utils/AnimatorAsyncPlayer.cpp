#include "kit/Utils/AnimatorAsyncPlayer.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/loop/StepRoutineBody.h"
#include "kit/Extensions/AnimatorExtension.h"

namespace Tessel::Scripts::Utils {

using engine::AnimationClip;
using engine::Animator;
using engine::StepRoutine;

AnimatorAsyncPlayer::WaitForAnimation::WaitForAnimation(Animator& animator, int layerNo, float tailOffsetTime)
    : _animator(&animator), _layerNo(layerNo) {
    animator.Update(0);
    _lastStateHash = animator.GetCurrentAnimatorStateInfo(layerNo).fullPathHash;
    // A state without a clip has length 0 here, which gives no tail offset.
    auto clips = animator.GetCurrentAnimatorClipInfo(layerNo);
    float length = clips.empty() || !clips[0].clip ? 0.0f : clips[0].clip->length;
    _tailOffsetNormalizedTime = length > 0 ? std::clamp(tailOffsetTime, 0.0f, length) / length : 0.0f;
}

bool AnimatorAsyncPlayer::WaitForAnimation::keepWaiting() const {
    Animator* a = _animator.get();
    if (!a || a->isDestroyed() || !a->isActiveAndEnabled()) return false;  // nothing will ever advance it
    auto info = a->GetCurrentAnimatorStateInfo(_layerNo);
    if (info.fullPathHash != _lastStateHash) return false;
    // The tolerance keeps float sums of frame steps from slipping the end by a frame.
    return info.normalizedTime < 1 - _tailOffsetNormalizedTime - 1e-5f;
}

engine::WaitWhile AnimatorAsyncPlayer::WaitForAnimation::AsWait() const {
    WaitForAnimation self = *this;
    return engine::WaitWhile{[self] { return self.keepWaiting(); }};
}

StepRoutine AnimatorAsyncPlayer::CoPlay(Animator& animator, std::string stateName, int layerNo) {
    animator.Play(stateName, layerNo);
    co_await CoWait(animator, layerNo);
}

StepRoutine AnimatorAsyncPlayer::CoPlay(Animator& animator, int stateNameHash, int layerNo) {
    animator.Play(stateNameHash, layerNo);
    co_await CoWait(animator, layerNo);
}

StepRoutine AnimatorAsyncPlayer::CoCrossFadeInFixedTime(Animator& animator, std::string stateName,
                                                        float fixedTransitionDuration, int layerNo) {
    animator.CrossFadeInFixedTime(stateName, fixedTransitionDuration, layerNo);
    co_await CoWaitCrossFade(animator, layerNo);
}

StepRoutine AnimatorAsyncPlayer::CoCrossFadeInFixedTime(Animator& animator, int stateNameHash,
                                                        float fixedTransitionDuration, int layerNo) {
    animator.CrossFadeInFixedTime(stateNameHash, fixedTransitionDuration, layerNo);
    co_await CoWaitCrossFade(animator, layerNo);
}

StepRoutine AnimatorAsyncPlayer::CoWait(Animator& animator, int layerNo) {
    WaitForAnimation wait(animator, layerNo, 0);
    engine::WaitWhile w = wait.AsWait();
    co_await std::move(w);
}

StepRoutine AnimatorAsyncPlayer::CoWaitCrossFade(Animator& animator, int layerNo) {
    engine::Ref<Animator> ref(&animator);
    const double start = engine::Ctx().time.realtimeSinceStartup;
    const AnimationClip* target = nullptr;
    auto keep = [&target](const AnimationClip* clip) { target = clip; };
    StepRoutine watch = Extensions::AnimatorExtension::CoGetNextClipInfoForCrossFade(animator, layerNo, keep);
    co_await std::move(watch);
    if (!ref) co_return;
    // The speed of the state being left, as read during the transition. A speed of 0 (or less)
    // would make the wait endless; it counts as 1, so the routine still ends about one
    // play-through of the target clip after the request.
    float s = ref->GetCurrentAnimatorStateInfo(layerNo).speed;
    if (!(s > 0)) s = 1;
    const float length = target ? target->length : 0.0f;
    const double now = engine::Ctx().time.realtimeSinceStartup;
    co_await engine::WaitSeconds{static_cast<float>((length - (now - start)) / s)};
}

}  // namespace Tessel::Scripts::Utils
