/*
 * Drives a motion checker through the real frame loop and compares the log it leaves, in order,
 * with the lines expected. The fixture builds one character with three clips and a known place.
 * Each test fills the list of motion names, calls Execute and then advances frames, because the
 * request is only taken up by the loop. Afterwards the tests look at what a run must give back:
 * position, rotation, the root motion flag and the animator state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "kit/Debugs/MotionChecker.h"

using namespace engine;
using Tessel::Scripts::Debugs::MotionChecker;

namespace {

struct CheckerFixture : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    SceneObject* character = ctx.scene().CreateObject("character");
    Animator* anim = character->AddComponent<Animator>();
    MotionChecker* checker = ctx.scene().CreateObject("checker")->AddComponent<MotionChecker>();

    CheckerFixture() {
        ctx.log.SetMuted(true);
        AnimationClip idle{"Idle", 1, true, {}, {}};
        AnimationClip wave{"Wave", 1, true, {}, {}};
        // Jump does not loop, and its root keys climb from the origin to (0, 3, 1) over 1.5 s, so
        // a height gain during a run can only come from root motion.
        AnimationClip jump{"Jump", 1.5f, false, {{0, {0, 0, 0}}, {1.5f, {0, 3, 1}}}, {}};
        anim->clips = {idle, wave, jump};
        AnimatorLayer base;
        base.defaultState = "Idle";
        base.states = {{"Idle", "Idle", 1}, {"Wave", "Wave", 1}, {"Jump", "Jump", 1}};
        anim->layers = {base};
        anim->Rebind();
        checker->_animator = anim;
        // Place and angle are non-zero so that putting the character back can be told from
        // resetting it to the origin.
        character->transform().SetLocalPosition({1, 2, 3});
        character->transform().SetLocalEulerAngles({0, 30, 0});
    }
    std::vector<std::string> Lines() { return ctx.log.Texts(LogLevel::Info); }
    // The first frame runs before playing() is tested, so that a pending request can become a run.
    // That frame is not part of the returned count, and maxFrames bounds the wait if the run never
    // ends.
    int RunUntilIdle(int maxFrames) {
        int n = 0;
        loop.RunFrames(1);
        while (checker->playing() && n < maxFrames) {
            loop.RunFrames(1);
            ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(CheckerFixture, ResetYOnlyLogsTheStepAndRestoresThePlace) {
    checker->_motionNames = {"[ResetY]"};
    checker->Execute();
    loop.RunFrames(2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"モーション再生", "Play: [ResetY]", "モーション終了"}));
    EXPECT_EQ(character->transform().localPosition().y, 2);
    EXPECT_EQ(character->transform().localPosition().x, 1);
    EXPECT_FALSE(checker->playing());
    EXPECT_FALSE(checker->_execute);
}

TEST_F(CheckerFixture, EmptyListLogsStartAndEndAndChangesNothing) {
    checker->Execute();
    loop.RunFrames(3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"モーション再生", "モーション終了"}));
    EXPECT_EQ(character->transform().localPosition().z, 3);
    EXPECT_FALSE(anim->applyRootMotion);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(CheckerFixture, ARunPlaysEachEntryForItsTimeAndPutsTheCharacterBack) {
    // The empty second entry leaves no log line: five entries give four "Play" lines, six lines in
    // all with start and end.
    checker->_motionNames = {"[ApplyRootMotion:true]", "", "Jump", "[ResetY]", "Wave"};
    checker->Execute();
    checker->Execute();  // two requests before the run: still one run
    loop.RunFrames(1);
    EXPECT_TRUE(checker->playing());
    checker->Execute();  // during the run: dropped when it ends
    // Jump plays through (1.5 s) with root motion; Wave loops and is shown for 2 s.
    loop.RunFrames(60);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_GT(character->transform().localPosition().y, 3) << "root motion lifts the character";
    int frames = RunUntilIdle(600);
    // At 60 frames a second Jump takes 90 frames and Wave 120, so 210 in total. The upper bound
    // leaves 8 frames for the hand-overs between entries.
    EXPECT_GE(61 + frames, 90 + 120);
    EXPECT_LE(61 + frames, 90 + 120 + 8);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"モーション再生", "Play: [ApplyRootMotion:true]", "Play: Jump",
                                        "Play: [ResetY]", "Play: Wave", "モーション終了"}));
    EXPECT_FALSE(anim->applyRootMotion);
    Vector3 p = character->transform().localPosition();
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(p.z, 3);
    EXPECT_NEAR(character->transform().localEulerAngles().y, 30, 1e-3);
    // Two more seconds give a wrongly kept request time to show up as extra log lines.
    loop.RunFrames(120);
    EXPECT_EQ(Lines().size(), 6u) << "the request made during the run was dropped";
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "the former state plays again";
}

TEST_F(CheckerFixture, UnknownMotionAndMissingAnimatorEndTheRun) {
    checker->_motionNames = {"NoSuchMotion"};
    checker->Execute();
    RunUntilIdle(600);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"モーション再生", "Play: NoSuchMotion", "モーション終了"}));

    // Cleared so that the error count below covers only the run without an animator.
    ctx.log.ClearRecord();
    checker->_animator = nullptr;
    checker->Execute();
    loop.RunFrames(2);
    EXPECT_FALSE(checker->playing());
    EXPECT_EQ(ctx.log.Texts(LogLevel::Error).size(), 1u);
}
