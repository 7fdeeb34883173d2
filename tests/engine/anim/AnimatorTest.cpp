/*
 * Drives an Animator through frames of 1/60 s, or through a bare Update(0), and reads the outcome
 * back from state infos, clip infos and the object's transform. The fixture builds clips and two
 * layers in code; the last test gets the same kind of data from JSON. Play and
 * CrossFadeInFixedTime leave a request that the next evaluation applies, so a test must run a
 * frame or call Update(0) before it looks. A frame first advances what was playing and then
 * applies the request, which is why many frame counts are one higher than the time they measure.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

AnimationClip Clip(const std::string& name, float length, bool loop) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    return c;
}

// The context must stay the first member: the loop, the object and the animator are built from it
// in declaration order and destroyed before it.
struct AnimatorFixture : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    SceneObject* body = ctx.scene().CreateObject("body");
    Animator* anim = body->AddComponent<Animator>();

    AnimatorFixture() {
        // Muted entries can still be read back: the unknown-state test counts its errors through
        // Texts.
        ctx.log.SetMuted(true);
        anim->clips = {Clip("Idle", 1, true), Clip("Jump", 2, false), Clip("Walk", 1, true)};
        // In its one second Walk moves 1 along z while turning 90 degrees about y; the root motion
        // test relies on both curves.
        anim->clips[2].positionCurve = {{0, {0, 0, 0}}, {1, {0, 0, 1}}};
        anim->clips[2].rotationCurve = {{0, {0, 0, 0}}, {1, {0, 90, 0}}};
        // The name is left at its default, which the tests expect to be "Base Layer", as the full
        // path "Base Layer.Idle" shows.
        AnimatorLayer base;
        // Idle is second in the list, so an animator that ignored this name and took the first
        // state would show up as playing Jump.
        base.defaultState = "Idle";
        base.states = {{"Jump", "Jump", 1},
                       {"Idle", "Idle", 1},
                       {"Walk", "Walk", 1},
                       {"Empty", "", 1},
                       {"Fast", "Jump", 2}};
        AnimatorLayer upper;
        upper.name = "Upper";
        upper.states = {{"Wave", "Idle", 1}};
        anim->layers = {base, upper};
        // The animator was added before it had clips or layers, so it has to be bound again once
        // they are assigned; the tests read its states straight after this.
        anim->Rebind();
    }
    AnimatorStateInfo Current(int layer = 0) { return anim->GetCurrentAnimatorStateInfo(layer); }
};

}  // namespace

TEST_F(AnimatorFixture, StartsInTheDefaultStateAndAdvancesWithTheFrameLoop) {
    EXPECT_TRUE(Current().IsName("Idle"));
    EXPECT_EQ(Current().fullPathHash, Animator::StringToHash("Base Layer.Idle"));
    EXPECT_EQ(Current().shortNameHash, Animator::StringToHash("Idle"));
    EXPECT_TRUE(Current(1).IsName("Wave")) << "no default named: the first state";
    // A layer index out of range yields an info with hash 0 instead of failing.
    EXPECT_EQ(Current(5).fullPathHash, 0);
    // 30 frames are 0.5 s, half of Idle's one-second clip.
    loop.RunFrames(30);
    EXPECT_NEAR(Current().normalizedTime, 0.5f, 1e-4);
    loop.RunFrames(60);
    EXPECT_NEAR(Current().normalizedTime, 1.5f, 1e-4) << "a looping state keeps counting";
    EXPECT_TRUE(Current().loop);
    EXPECT_EQ(Ctx().animators().animatorCount(), 1u);
}

TEST_F(AnimatorFixture, PlayTakesEffectAtTheNextEvaluation) {
    anim->Play("Jump", 0);
    EXPECT_TRUE(Current().IsName("Idle"));
    EXPECT_TRUE(anim->HasPendingRequest(0));
    // A step of zero applies the request without advancing time, so the new state stands at
    // exactly 0.
    anim->Update(0);
    EXPECT_TRUE(Current().IsName("Jump"));
    EXPECT_EQ(Current().normalizedTime, 0);
    EXPECT_EQ(Current().length, 2);
    ASSERT_EQ(anim->GetCurrentAnimatorClipInfo(0).size(), 1u);
    EXPECT_EQ(anim->GetCurrentAnimatorClipInfo(0)[0].clip, anim->FindClip("Jump"));
    // One second into the two-second Jump clip gives 0.5.
    loop.RunFrames(60);
    EXPECT_NEAR(Current().normalizedTime, 0.5f, 1e-4);

    // Playing the state that already plays goes on where it is; an explicit time restarts it.
    anim->Play("Jump");
    anim->Update(0);
    EXPECT_NEAR(Current().normalizedTime, 0.5f, 1e-4);
    anim->Play(Animator::StringToHash("Base Layer.Jump"), 0, 0.25f);
    anim->Update(0);
    EXPECT_NEAR(Current().normalizedTime, 0.25f, 1e-5);
    // By short-name hash, and a state's own speed.
    // Without Update(0) the request is applied by the frame's own evaluation, after it has
    // advanced what played before: the new state starts moving one frame later.
    anim->Play(Animator::StringToHash("Fast"), 0);
    // The first frame applies the request and the other 30 last 0.5 s; at speed 2 that plays 1 s
    // of the two-second clip, so 0.5.
    loop.RunFrames(31);
    EXPECT_TRUE(Current().IsName("Fast"));
    EXPECT_NEAR(Current().normalizedTime, 0.5f, 1e-4);
    EXPECT_EQ(Current().speed, 2);
}

// The blend lasts 0.25 s, or 15 frames, counted from the frame after the one that applies the
// request. Until it ends the old state is current and the target is reported as next; then the
// target becomes current and keeps the time it has played.
TEST_F(AnimatorFixture, CrossFadeIsVisibleAsATransitionThenCompletes) {
    anim->CrossFadeInFixedTime("Jump", 0.25f, 0);
    EXPECT_FALSE(anim->IsInTransition(0));
    loop.RunFrames(1);  // the evaluation applies the request
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_TRUE(Current().IsName("Idle")) << "the state being left stays current";
    EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("Jump"));
    ASSERT_EQ(anim->GetNextAnimatorClipInfo(0).size(), 1u);
    EXPECT_EQ(anim->GetNextAnimatorClipInfo(0)[0].clip, anim->FindClip("Jump"));
    loop.RunFrames(14);  // 14 frames of blending: not yet 0.25 s
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_NEAR(anim->GetNextAnimatorClipInfo(0)[0].weight, 14 / 15.0f, 1e-3);
    loop.RunFrames(1);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_TRUE(Current().IsName("Jump"));
    // The target ran for the whole 0.25 s blend, and 0.25 of its 2 s is 0.125.
    EXPECT_NEAR(Current().normalizedTime, 0.25f / 2, 1e-4) << "the target played during the blend";
    EXPECT_TRUE(anim->GetNextAnimatorClipInfo(0).empty());

    // Even a cross-fade shorter than a frame is in progress for one frame.
    anim->CrossFadeInFixedTime("Walk", 0.01f, 0);
    loop.RunFrames(1);
    EXPECT_TRUE(anim->IsInTransition(0));
    loop.RunFrames(1);
    EXPECT_TRUE(Current().IsName("Walk"));
    // A play cancels a transition.
    anim->CrossFadeInFixedTime("Idle", 1, 0);
    // One frame applies the fade and one blends, so the one-second transition is far from done
    // when Play interrupts it.
    loop.RunFrames(2);
    anim->Play("Jump", 0);
    anim->Update(0);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_TRUE(Current().IsName("Jump"));
}

TEST_F(AnimatorFixture, StatesWithoutAClipAndUnknownStates) {
    anim->Play("Empty", 0);
    anim->Update(0);
    EXPECT_TRUE(Current().IsName("Empty"));
    EXPECT_EQ(Current().length, 0);
    EXPECT_EQ(Current().normalizedTime, 1) << "nothing to play: already at its end";
    EXPECT_TRUE(anim->GetCurrentAnimatorClipInfo(0).empty());

    anim->Play("Nope", 0);
    anim->Play("Wave", 0);  // exists, but on layer 1
    anim->CrossFadeInFixedTime(12345, 0.1f, 0);
    anim->Play("Jump", 7);
    // One error for each refused request: an unknown name, a state from another layer, an unknown
    // hash and a layer that doesn't exist. None of them may leave a pending request or disturb
    // Empty.
    EXPECT_EQ(ctx.log.Texts(LogLevel::Error).size(), 4u);
    EXPECT_FALSE(anim->HasPendingRequest(0));
    anim->Play("Wave");  // any layer: found on layer 1
    anim->Update(0);
    EXPECT_TRUE(Current(1).IsName("Wave"));
    EXPECT_TRUE(Current().IsName("Empty"));
}

TEST_F(AnimatorFixture, RootMotionMovesTheObjectOnlyWhenApplied) {
    anim->Play("Walk", 0);
    // applyRootMotion is still off, so Walk's curves play but leave the object where it is.
    loop.RunFrames(30);
    EXPECT_EQ(body->transform().localPosition().z, 0);

    anim->applyRootMotion = true;
    body->transform().SetLocalPosition({0, 0, 0});
    body->transform().SetLocalRotation(Quaternion::identity());
    // The explicit time 0 matters: Walk is already playing, and without it the state would go on
    // from about 0.48 and the frames below would not match whole cycles.
    anim->Play("Walk", 0, 0);
    anim->Update(0);
    loop.RunFrames(60);  // one cycle: 1 forward while turning 90 degrees
    Vector3 p = body->transform().localPosition();
    EXPECT_NEAR(body->transform().localEulerAngles().y, 90, 0.1);
    EXPECT_GT(p.z, 0.5f);
    EXPECT_GT(p.x, 0.2f) << "later steps go along the turned forward";
    // The length equals that of x and z alone, so y has stayed 0.
    EXPECT_NEAR(p.magnitude(), std::sqrt(p.x * p.x + p.z * p.z), 1e-5);
    loop.RunFrames(180);  // three more cycles: a full turn in all
    // Four cycles of 90 degrees make 360. A quaternion and its negation are the same rotation, so
    // w may end at 1 or -1. The four equal arcs also close on themselves, which brings the
    // position back to the start.
    EXPECT_NEAR(std::fabs(body->transform().localRotation().w), 1, 1e-3);
    EXPECT_NEAR(body->transform().localPosition().magnitude(), 0, 0.05);
}

// Disabling takes the animator out of the system's count at once but keeps its state, so after
// enabling it goes on from 0 and reaches 0.5 in 30 frames. Destroying the object is checked after
// one more frame, as destruction is deferred.
TEST_F(AnimatorFixture, DisabledAnimatorsAreNotAdvanced) {
    anim->SetEnabled(false);
    loop.RunFrames(30);
    EXPECT_EQ(Current().normalizedTime, 0);
    EXPECT_EQ(Ctx().animators().animatorCount(), 0u);
    anim->SetEnabled(true);
    loop.RunFrames(30);
    EXPECT_NEAR(Current().normalizedTime, 0.5f, 1e-4);
    ctx.scene().Destroy(body);
    loop.RunFrames(1);
    EXPECT_EQ(Ctx().animators().animatorCount(), 0u);
}

TEST(AnimatorData, AuthoredInADataFile) {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    const char* text = R"({"name": "Hero", "components": [{"type": "Animator", "applyRootMotion": true,
        "clips": [{"name": "Idle", "length": 1.5, "loop": true},
                  {"name": "Hop", "length": 0.5, "positionCurve": [{"time": 0, "value": [0, 0, 0]},
                                                                  {"time": 0.5, "value": [0, 0, 2]}]}],
        "layers": [{"name": "Base Layer", "defaultState": "Idle",
                    "states": [{"name": "Hop", "clip": "Hop", "speed": 0.5}, {"name": "Idle", "clip": "Idle"}]}]}]})";
    DataError err;
    SceneObject* hero = DataLoader::LoadText(ctx.scene(), ctx.resources(), text, "Hero.json", nullptr, &err);
    ASSERT_NE(hero, nullptr) << err.ToString();
    auto* a = hero->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->applyRootMotion);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 1.5f);
    a->Play("Hop", 0);
    loop.RunFrames(61);  // applied in the first frame; speed 0.5: one second plays the half-second clip
    // 61 frames are one to apply and 60 to play: 1 s at speed 0.5 covers the 0.5 s clip exactly
    // once.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1, 1e-4);
    EXPECT_NEAR(hero->transform().localPosition().z, 2, 1e-3);
    loop.RunFrames(30);  // a one-shot clip holds its end pose: no more motion
    EXPECT_NEAR(hero->transform().localPosition().z, 2, 1e-3);

    // A copy binds to its own clips.
    SceneObject* copy = ctx.scene().Instantiate(*hero);
    auto* ca = copy->GetComponent<Animator>();
    ASSERT_NE(ca, nullptr);
    // The copy starts in the default state although the source has moved on to Hop, and its clip
    // info points into its own clip list, not the source's.
    EXPECT_EQ(ca->GetCurrentAnimatorClipInfo(0)[0].clip, ca->FindClip("Idle"));
    EXPECT_NE(ca->FindClip("Idle"), a->FindClip("Idle"));
}
