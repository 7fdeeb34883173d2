/*
 * Works through a list of animator states and control entries in one routine, then restores what
 * the run changed. Update turns the _execute flag into a CoExecute run, and _playing keeps a
 * second run from starting meanwhile. For each state CoExecute starts CoPlay beside itself and
 * asks AnimatorExtension which clip is coming, since that clip decides the wait: a fixed time if
 * it loops, otherwise until CoPlay calls back.
 */
#include "kit/Debugs/MotionChecker.h"

#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/ComponentRegistry.h"
#include "kit/Extensions/AnimatorExtension.h"
#include "kit/Extensions/VectorExtensions.h"

namespace Tessel::Scripts::Debugs {

using engine::AnimationClip;
using engine::StepRoutine;
using Extensions::AnimatorExtension;
using Extensions::VectorExtensions;

void MotionChecker::DescribeFields(engine::FieldList<MotionChecker>& f) {
    f.Add("_animator", &MotionChecker::_animator);
    f.Add("_motionNames", &MotionChecker::_motionNames);
    f.Add("_transitionTime", &MotionChecker::_transitionTime);
    f.Add("_execute", &MotionChecker::_execute);
}

void MotionChecker::Update() {
    if (_playing || !_execute) return;
    // Cleared before the start, so that one request gives one run.
    _execute = false;
    StartRoutine(CoExecute());
}

StepRoutine MotionChecker::CoPlay(std::string motionName, std::function<void()> onComplete) {
    if (engine::Animator* a = _animator.get()) {
        StepRoutine play =
            AnimatorExtension::CoCrossFadeInFixedTime(*a, std::move(motionName), _transitionTime, 0);
        co_await std::move(play);
    }
    // Called without an animator too, or the loop in CoExecute that waits for it would not end.
    if (onComplete) onComplete();
}

StepRoutine MotionChecker::CoExecute() {
    auto& log = context().log;
    log.Info("モーション再生");
    _playing = true;

    engine::Animator* animator = _animator.get();
    if (!animator) {
        log.Error("MotionChecker on '" + sceneObject().name() + "': no animator is set; nothing to play");
        _playing = false;
        _execute = false;
        co_return;
    }
    engine::Ref<engine::Transform> character(&animator->transform());
    // Taken before the first entry, because root motion and "[ResetY]" can move the character.
    const engine::Vector3 position = character->localPosition();
    const engine::Quaternion rotation = character->localRotation();
    const bool rootMotion = animator->applyRootMotion;
    const int stateHash = animator->GetCurrentAnimatorStateInfo(0).fullPathHash;

    const std::vector<std::string> entries = _motionNames;  // a run plays the list it started with
    for (const std::string& entry : entries) {
        if (entry.empty()) continue;
        log.Info("Play: " + entry);
        if (!_animator || !character) break;  // the character went away during the run
        if (entry == "[ResetY]") {
            character->SetLocalPosition(VectorExtensions::SetY(character->localPosition(), 0));
            continue;
        }
        if (entry == "[ApplyRootMotion:true]" || entry == "[ApplyRootMotion:false]") {
            // Stays in force for the entries that follow, until another such entry or the end of
            // the run.
            _animator->applyRootMotion = entry == "[ApplyRootMotion:true]";
            continue;
        }
        // Each entry has its own flags, so that an earlier entry's routine ending late cannot
        // clear this one's.
        auto motionPlaying = std::make_shared<bool>(true);
        const AnimationClip* clip = nullptr;
        auto finished = [motionPlaying] { *motionPlaying = false; };
        // Started beside this routine rather than awaited, so that the watch below can see the
        // transition while it is under way.
        StartRoutine(CoPlay(entry, finished));
        // Writing to the local clip by reference works because this routine stays suspended, with
        // its locals alive, until the watch has ended. If no clip is reported, clip stays null and
        // the entry is treated as a one-shot.
        auto report = [&clip](const AnimationClip* c) { clip = c; };
        StepRoutine watch = AnimatorExtension::CoGetNextClipInfoForCrossFade(*_animator, 0, report);
        co_await std::move(watch);
        if (clip && clip->loop) {
            *motionPlaying = false;
            // CoPlay is not waited for here and may still be running when the next entry starts.
            co_await engine::WaitSeconds{2};
        } else {
            while (*motionPlaying) co_await engine::NextFrame{};
        }
    }

    if (engine::Animator* a = _animator.get()) {
        // Also reached when the loop broke off early, so each object is checked again before it is
        // restored.
        a->applyRootMotion = rootMotion;
        if (character) {
            character->SetLocalPosition(position);
            character->SetLocalRotation(rotation);
        }
        // A hash of 0 is taken as no former state to return to.
        if (stateHash != 0) a->Play(stateHash, 0);
    }
    _playing = false;
    _execute = false;
    log.Info("モーション終了");
}

}  // namespace Tessel::Scripts::Debugs
