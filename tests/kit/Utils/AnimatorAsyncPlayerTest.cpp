/*
 * Checks how many frames the animator waiting routines take and what ends them early. The fixture
 * builds an animator with a few clips and states, and starts each routine from a separate host
 * object, wrapped in Track, which notes the frame the routine ended in endedAt. RunUntilEnded then
 * steps the loop and turns that into a frame count. Most expected numbers follow from 1/60 s
 * frames and from routines running before the animator's evaluation, so they see a change one
 * frame after it is applied.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/Scene.h"
#include "kit/Extensions/AnimatorExtension.h"
#include "kit/Utils/AnimatorAsyncPlayer.h"

using namespace engine;
using Tessel::Scripts::Extensions::AnimatorExtension;
using Tessel::Scripts::Utils::AnimatorAsyncPlayer;

namespace {

// Sits on its own object, so destroying the animator's object does not stop the routines; they
// have to notice the loss and end by themselves.
struct Host : Component {};

// Notes the first frame on which a layer's transition is visible to per-frame code.
struct TransitionSpy : Component {
    // Must be set before the next frame, since Update uses it until a transition has been seen.
    Animator* animator = nullptr;
    int64_t firstSeen = -1;
    void Update() override {
        if (firstSeen < 0 && animator->IsInTransition(0)) firstSeen = Ctx().time.frameCount;
    }
};

struct AsyncFixture : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    SceneObject* body = ctx.scene().CreateObject("body");
    Animator* anim = body->AddComponent<Animator>();
    Host* host = ctx.scene().CreateObject("host")->AddComponent<Host>();
    int64_t endedAt = -1;

    AsyncFixture() {
        AnimationClip idle{"Idle", 1, true, {}, {}};
        AnimationClip jump{"Jump", 2, false, {}, {}};
        AnimationClip flat{"Flat", 0, false, {}, {}};
        anim->clips = {idle, jump, flat};
        AnimatorLayer base;
        base.defaultState = "Idle";
        // Each entry is state name, clip and speed. Stand and Frozen share the Idle clip, so a
        // change of state can be told from a change of clip, and Frozen has speed 0.
        base.states = {{"Idle", "Idle", 1}, {"Jump", "Jump", 1}, {"Stand", "Idle", 1},
                       {"Empty", "", 1},    {"Flat", "Flat", 1}, {"Frozen", "Idle", 0}};
        anim->layers = {base};
        anim->Rebind();
    }

    void Run(StepRoutine inner) { host->StartRoutine(Track(std::move(inner), this)); }
    // Takes the fixture as a parameter and the routine by value, so the coroutine owns what it
    // waits for.
    static StepRoutine Track(StepRoutine inner, AsyncFixture* f) {
        co_await std::move(inner);
        f->endedAt = Ctx().time.frameCount;
    }
    // Counts from the frame of the call: called on frame 5 with an end on frame 126 it gives 121,
    // and -1 means no end within maxFrames. Set endedAt back to -1 before a second use, or the old
    // end is reported without running a frame.
    int RunUntilEnded(int maxFrames) {
        int start = static_cast<int>(ctx.time.frameCount);
        for (int i = 0; i < maxFrames && endedAt < 0; ++i) loop.RunFrames(1);
        return endedAt < 0 ? -1 : static_cast<int>(endedAt) - start;
    }
};

}  // namespace

TEST_F(AsyncFixture, CoPlayEndsWhenTheClipHasPlayedThrough) {
    loop.RunFrames(5);
    Run(AnimatorAsyncPlayer::CoPlay(*anim, "Jump"));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Jump")) << "made current at once";
    EXPECT_EQ(RunUntilEnded(500), 121);  // 2 s of 1/60 frames, seen by the next frame's routines
}

TEST_F(AsyncFixture, CoPlayEndsAtOnceWhenAnotherStateStarts) {
    // The hash covers the layer and the state name, where the other tests pass the bare state
    // name.
    Run(AnimatorAsyncPlayer::CoPlay(*anim, Animator::StringToHash("Base Layer.Jump")));
    loop.RunFrames(30);
    EXPECT_LT(endedAt, 0);
    anim->Play("Stand", 0);  // same clip, other state: the layer has left "Jump"
    loop.RunFrames(1);       // the frame's evaluation applies it
    EXPECT_LT(endedAt, 0);
    loop.RunFrames(1);
    // Play is requested after frame 30, applied by the evaluation of frame 31 and seen by the
    // routine on frame 32.
    EXPECT_EQ(endedAt, 32);
}

TEST_F(AsyncFixture, TailOffsetAndStatesWithNothingToPlay) {
    anim->Play("Jump", 0);
    // The offset is in seconds: 2 - 0.5 leaves 1.5 s, or 90 frames, so the wait still holds after
    // 89.
    AnimatorAsyncPlayer::WaitForAnimation tail(*anim, 0, 0.5f);  // the last quarter is not waited for
    loop.RunFrames(89);
    EXPECT_TRUE(tail.keepWaiting());
    loop.RunFrames(1);
    EXPECT_FALSE(tail.keepWaiting());

    anim->Play("Flat", 0);
    AnimatorAsyncPlayer::WaitForAnimation flat(*anim, 0, 0.5f);
    EXPECT_FALSE(flat.keepWaiting()) << "a zero-length clip: no tail offset, nothing to wait for";
    anim->Play("Empty", 0);
    AnimatorAsyncPlayer::WaitForAnimation empty(*anim, 0, 1);
    EXPECT_FALSE(empty.keepWaiting()) << "a state without a clip is at its end";

    anim->Play("Jump", 0);
    AnimatorAsyncPlayer::WaitForAnimation gone(*anim, 0);
    EXPECT_TRUE(gone.keepWaiting());
    // No frame runs before the next check, so the wait has to notice the destruction itself.
    ctx.scene().Destroy(body);
    EXPECT_FALSE(gone.keepWaiting()) << "an animator on its way out never advances again";
}

TEST_F(AsyncFixture, NextClipIsReportedOnTheFirstFrameTheTransitionIsVisible) {
    auto* spy = host->sceneObject().AddComponent<TransitionSpy>();
    spy->animator = anim;
    loop.RunFrames(3);
    const AnimationClip* reported = nullptr;
    int64_t reportedAt = -1;
    auto keep = [&](const AnimationClip* c) {
        reported = c;
        reportedAt = ctx.time.frameCount;
    };
    anim->CrossFadeInFixedTime("Jump", 0.2f, 0);
    Run(AnimatorExtension::CoGetNextClipInfoForCrossFade(*anim, 0, keep));
    loop.RunFrames(5);
    EXPECT_EQ(reported, anim->FindClip("Jump"));
    EXPECT_EQ(reportedAt, spy->firstSeen);
    // Requested on frame 3, the cross-fade is applied by the evaluation of frame 4 and is first
    // visible to per-frame code on frame 5.
    EXPECT_EQ(reportedAt, 5);
}

TEST_F(AsyncFixture, NextClipWatchGivesUpWhenNoTransitionCanBeSeen) {
    int calls = 0;
    const AnimationClip* reported = nullptr;
    auto keep = [&](const AnimationClip* c) {
        ++calls;
        reported = c;
    };
    // A cross-fade into a state playing the same clip: seen, but not a change of clip.
    anim->CrossFadeInFixedTime("Stand", 0.1f, 0);
    Run(AnimatorExtension::CoGetNextClipInfoForCrossFade(*anim, 0, keep));
    int frames = RunUntilEnded(100);
    // The blend takes 6 frames of 1/60 s; the rest is the delay in applying it and in seeing its
    // end.
    EXPECT_GE(frames, 7);  // after the 0.1 s blend
    EXPECT_LE(frames, 9);
    // Giving up still calls back once, with the clip that is current by then.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, anim->FindClip("Idle"));

    // A zero-length cross-fade completed by two immediate evaluations is never seen.
    endedAt = -1;
    anim->CrossFadeInFixedTime("Jump", 0, 0);
    anim->Update(0);
    anim->Update(0);
    Run(AnimatorExtension::CoGetNextClipInfoForCrossFade(*anim, 0, keep));
    EXPECT_EQ(RunUntilEnded(100), 1);
    EXPECT_EQ(reported, anim->FindClip("Jump"));
}

TEST_F(AsyncFixture, CrossFadeRoutineEndsAboutOneTargetClipAfterTheRequest) {
    Run(AnimatorAsyncPlayer::CoCrossFadeInFixedTime(*anim, "Jump", 0.01f));
    int frames = RunUntilEnded(500);
    // Jump lasts 2 s, about 120 frames; the range leaves room for the short blend and for frame
    // delays.
    EXPECT_GE(frames, 119);
    EXPECT_LE(frames, 122);

    // Leaving a state of speed 0: the wait still ends, as at speed 1.
    endedAt = -1;
    anim->Play("Frozen", 0);
    // A zero-time evaluation applies the Play, so the cross-fade below really leaves from Frozen.
    anim->Update(0);
    Run(AnimatorExtension::CoCrossFadeInFixedTime(*anim, "Idle"));
    frames = RunUntilEnded(500);
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
}

TEST_F(AsyncFixture, ExtensionWrappersAndADestroyedAnimator) {
    // Copied by value, because the second half sets up a new animator after the first one is
    // destroyed.
    const auto clips = anim->clips;
    const auto layers = anim->layers;
    Run(AnimatorExtension::CoPlay(*anim, "Jump"));
    loop.RunFrames(10);
    ctx.scene().Destroy(body);
    EXPECT_EQ(RunUntilEnded(5), 1);

    endedAt = -1;
    SceneObject* other = ctx.scene().CreateObject("other");
    Animator* a = other->AddComponent<Animator>();
    a->clips = clips;
    a->layers = layers;
    a->CrossFadeInFixedTime("Jump", 0.05f, 0);
    Run(AnimatorExtension::CoWaitForChangeStateAfterCrossFade(*a, 0));
    // The first frame's evaluation applies the request, and the routine sees it on the second.
    EXPECT_EQ(RunUntilEnded(10), 2);
    // The 0.05 s blend lasts about 3 frames, so it may still be running or already be over.
    EXPECT_TRUE(a->IsInTransition(0) || a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
}
