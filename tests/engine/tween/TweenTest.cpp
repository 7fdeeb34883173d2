/*
 * Runs tweens through a real engine loop in whole frames and checks the values they apply, the
 * callbacks they fire and what their handles report. A frame is 1/60 s of game time, so the
 * expected values follow from frame counts: 30 frames are half a second. Most tests make a tween,
 * step the loop, then kill it, finish it or destroy its object, and step again to see that nothing
 * more happens. The fixture's value and counters are written from the tween's callbacks while the
 * loop runs. They start afresh in each test, since the framework builds a new fixture for it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

struct Host : Component {};

struct TweenFixture : ::testing::Test {
    EngineContext ctx{7};
    FrameLoop loop{ctx};
    // Lies outside the range of each tween made here, so a value still at -1 proves that no setter
    // has run.
    float value = -1;
    int updates = 0;
    int completions = 0;

    // Sets the linear ease explicitly because the default one curves. The callbacks capture the
    // fixture itself, so they may run only while it is alive.
    Tween Linear(float from, float to, float seconds) {
        Tween t = Tweens::Float(from, to, seconds, [this](float v) { value = v; });
        t.SetEase(Ease::Linear).OnUpdate([this] { ++updates; }).OnComplete([this] { ++completions; });
        return t;
    }
};

}  // namespace

TEST_F(TweenFixture, AdvancesByGameTimeFromTheFrameItWasMadeIn) {
    Tween t = Linear(0, 60, 1.0f);
    EXPECT_FLOAT_EQ(value, -1) << "nothing is applied before the tween phase";
    // One frame is 1/60 of the way from 0 to 60, hence 1: the tween already moves in the frame
    // that follows its making, without losing one.
    loop.RunFrames(1);
    EXPECT_NEAR(value, 1, 1e-4);
    EXPECT_NEAR(t.Elapsed(), 1 / 60.0f, 1e-6);
    loop.RunFrames(29);
    EXPECT_NEAR(value, 30, 1e-3);
    EXPECT_TRUE(t.IsActive());
    // Stops at frame 59, one short of the end, to show that completion does not come early.
    loop.RunFrames(29);
    EXPECT_EQ(completions, 0);
    loop.RunFrames(1);  // frame 60 ends the second
    EXPECT_FLOAT_EQ(value, 60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 60);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsActive());
    // More frames after the end must neither update nor complete the tween a second time.
    loop.RunFrames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(ctx.tweens().activeCount(), 0u);
}

TEST_F(TweenFixture, DefaultEaseIsOutQuad) {
    Tween t = Tweens::Float(0, 1, 1.0f, [this](float v) { value = v; });
    // Half-way, out-quad gives 1 - (1 - 0.5)^2 = 0.75, where a linear ease would give 0.5.
    loop.RunFrames(30);
    EXPECT_NEAR(value, 0.75f, 1e-3);
}

TEST_F(TweenFixture, ZeroDurationCompletesOnItsFirstUpdate) {
    Tween t = Linear(3, 8, 0);
    // With no duration there is no fraction to compute: the first update applies the end value 8
    // and still fires one update and one completion.
    loop.RunFrames(1);
    EXPECT_FLOAT_EQ(value, 8);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 1);
}

TEST_F(TweenFixture, DelayPostponesPlayAndTimeScaleAndUnscaledApply) {
    Tween delayed = Linear(0, 1, 0.5f);
    delayed.SetDelay(0.5f);
    loop.RunFrames(29);
    EXPECT_FLOAT_EQ(value, -1);
    loop.RunFrames(1);  // the delay is over: play begins at the start value
    EXPECT_NEAR(value, 0, 1e-4);
    // 15 frames are 0.25 s, half of the 0.5 s of play; the delay is not counted in it.
    loop.RunFrames(15);
    EXPECT_NEAR(value, 0.5f, 1e-3);
    delayed.Kill();

    // Game time now stands still. The scaled tween is still updated and applies its start value,
    // so it goes from -1 to 0 and stays there, while the unscaled one covers 30 frames.
    ctx.time.timeScale = 0;
    float scaled = -1, unscaled = -1;
    Tween a = Tweens::Float(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tween b = Tweens::Float(0, 1, 1, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled(true);
    loop.RunFrames(30);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_NEAR(unscaled, 0.5f, 1e-3);
}

TEST_F(TweenFixture, KillWithoutCompletingLeavesTheValueAndFiresNothing) {
    Tween t = Linear(0, 60, 1);
    loop.RunFrames(20);
    t.Kill(false);
    EXPECT_NEAR(value, 20, 1e-3);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsComplete());
    int updatesBefore = updates;
    loop.RunFrames(60);
    EXPECT_NEAR(value, 20, 1e-3);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(completions, 0);
    t.Kill(true);  // a dead tween stays dead
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenFixture, KillCompletingJumpsToTheEndOnce) {
    Tween t = Linear(0, 60, 1);
    t.SetDelay(5);
    // Three frames are far inside the 5 s delay, so the kill must reach the end value from a tween
    // that has not begun to play.
    loop.RunFrames(3);
    t.Kill(true);
    EXPECT_FLOAT_EQ(value, 60);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t.IsComplete());
    loop.RunFrames(3);
    t.Kill(true);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenFixture, KillFromInsideItsOwnUpdate) {
    // Declared before the setter that captures it by reference; it is assigned before any frame
    // runs, so the setter finds the live handle.
    Tween t;
    int seen = 0;
    t = Tweens::Float(0, 1, 1, [&](float) {
        // Killing with completion calls this setter again from within itself. The count is then 4,
        // not 3, so it does not kill a second time.
        if (++seen == 3) t.Kill(true);
    });
    t.OnComplete([this] { ++completions; });
    loop.RunFrames(10);
    EXPECT_EQ(seen, 4);  // the kill's own jump to the end applies the last value
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenFixture, TransformTweensStartFromTheCurrentValue) {
    SceneObject* o = ctx.scene().CreateObject("body");
    o->transform().SetLocalScale({2, 2, 2});
    Tween s = Tweens::Scale(o->transform(), {4, 4, 4}, 1).SetEase(Ease::Linear);
    // Shows when the start is read: from 3 the half-way scale is 3.5, from the earlier 2 it would
    // be 3.
    o->transform().SetLocalScale({3, 3, 3});  // still before the tween starts
    loop.RunFrames(30);
    EXPECT_NEAR(o->transform().localScale().x, 3.5f, 1e-3);
    loop.RunFrames(30);
    EXPECT_FLOAT_EQ(o->transform().localScale().y, 4);

    Tween m = Tweens::LocalMove(o->transform(), {0, 10, 0}, 0.5f).SetEase(Ease::Linear);
    loop.RunFrames(15);
    EXPECT_NEAR(o->transform().localPosition().y, 5, 1e-3);
    loop.RunFrames(15);
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 10);
}

TEST_F(TweenFixture, ElasticScaleOvershootsAndSettlesOnTheTarget) {
    SceneObject* o = ctx.scene().CreateObject("body");
    Tween s = Tweens::Scale(o->transform(), {5, 5, 5}, 1).SetEase(Ease::OutElastic);
    float peak = 0;
    // The peak is sampled after each frame, since the overshoot is gone again by the end.
    for (int i = 0; i < 60; ++i) {
        loop.RunFrames(1);
        peak = std::max(peak, o->transform().localScale().x);
    }
    EXPECT_GT(peak, 5.5f);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 5);
}

TEST_F(TweenFixture, RestartingFromWhereAKilledTweenStood) {
    SceneObject* o = ctx.scene().CreateObject("body");
    Tween a = Tweens::Scale(o->transform(), {3, 3, 3}, 1).SetEase(Ease::Linear);
    loop.RunFrames(12);  // 0.2 s
    a.Kill(false);
    // 0.2 s of the way from 1 to 3 is 1 + 2 * 0.2 = 1.4. The second tween starts there, so half a
    // second later it is at 1.4 + 3.6 * 0.5 = 3.2.
    float mid = o->transform().localScale().x;
    EXPECT_NEAR(mid, 1.4f, 1e-3);
    Tween b = Tweens::Scale(o->transform(), {5, 5, 5}, 1).SetEase(Ease::Linear);
    loop.RunFrames(30);
    EXPECT_NEAR(o->transform().localScale().x, mid + (5 - mid) * 0.5f, 1e-3);
}

TEST_F(TweenFixture, LinkedObjectDestructionStopsCallbacks) {
    SceneObject* o = ctx.scene().CreateObject("body");
    Tween t = Linear(0, 1, 1);
    // A plain float tween knows no object, so it has to be linked by hand.
    t.SetLink(o);
    Tween s = Tweens::Scale(o->transform(), {9, 9, 9}, 1);  // linked automatically
    int scaleCompletions = 0;
    s.OnComplete([&] { ++scaleCompletions; });
    loop.RunFrames(10);
    int updatesBefore = updates;
    ctx.scene().Destroy(o);  // pending until the end of this frame: already counts as gone
    loop.RunFrames(1);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    loop.RunFrames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(scaleCompletions, 0);
    t.Kill(true);  // completing a tween whose object is gone fires nothing
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenFixture, TweenOfADestroyedChildStopsToo) {
    SceneObject* parent = ctx.scene().CreateObject("parent");
    SceneObject* child = ctx.scene().CreateObject("child", &parent->transform());
    Tween s = Tweens::LocalMove(child->transform(), {1, 0, 0}, 1);
    loop.RunFrames(5);
    ctx.scene().DestroyImmediate(parent);
    loop.RunFrames(5);  // would touch a freed transform if the link were not checked
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenFixture, WaitForCompletionResumesARoutine) {
    Host* host = ctx.scene().CreateObject("host")->AddComponent<Host>();
    std::vector<int64_t> marks;
    Tween t = Linear(0, 1, 0.5f);
    // Gets its inputs as parameters, not captures: a coroutine copies its parameters into its own
    // frame, while captures stay in the lambda object.
    auto co = [](Tween tween, std::vector<int64_t>* out) -> StepRoutine {
        co_await tween.WaitForCompletion();
        out->push_back(Ctx().time.frameCount);
    };
    host->StartRoutine(co(t, &marks));
    loop.RunFrames(30);  // completes in the tween phase of frame 30
    EXPECT_TRUE(marks.empty());
    loop.RunFrames(1);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], 31);

    // A killed tween ends the wait as well, and so does an empty handle.
    Tween k = Linear(0, 1, 5);
    host->StartRoutine(co(k, &marks));
    host->StartRoutine(co(Tween(), &marks));
    // The empty handle's routine finishes and adds the second mark; the one on the 5 s tween goes
    // on waiting until the kill.
    loop.RunFrames(2);
    EXPECT_EQ(marks.size(), 2u);
    k.Kill();
    loop.RunFrames(1);
    EXPECT_EQ(marks.size(), 3u);
}

TEST_F(TweenFixture, EmptyHandleIsHarmless) {
    Tween t;
    EXPECT_FALSE(t);
    t.SetEase(Ease::InQuad).SetDelay(1).OnComplete([] {}).Kill(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsComplete());
    EXPECT_EQ(t.Duration(), 0);
}

TEST_F(TweenFixture, ATweenMadeInACallbackStartsNextFrame) {
    Tween second;
    Tween first = Linear(0, 1, 0);
    // The new tween is added while the manager is still in its tween phase. Were it advanced in
    // that same frame, it would overwrite the 1 left by the first.
    first.OnComplete([&] { second = Tweens::Float(0, 1, 1, [this](float v) { value = v; }); });
    loop.RunFrames(1);
    EXPECT_FLOAT_EQ(value, 1);  // the first tween's end
    loop.RunFrames(1);
    EXPECT_LT(value, 1);
    EXPECT_GT(value, 0);
}

TEST_F(TweenFixture, KillAllFromACallbackIsSafe) {
    Tween a = Linear(0, 1, 0.1f);
    Tween b = Linear(0, 1, 1);
    // The first tween ends after about 6 frames and kills the second one in the middle of the
    // manager's update; the kill does not complete it.
    a.OnComplete([this] { ctx.tweens().KillAll(); });
    loop.RunFrames(10);
    EXPECT_FALSE(b.IsActive());
    EXPECT_FALSE(b.IsComplete());
}
