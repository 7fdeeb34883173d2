/*
 * Checks on which frame a coroutine owned by a component runs, waits, resumes and stops, and when
 * calls delayed by name fire. StartRoutine runs the body at once up to its first wait; the wait
 * then sits in the scheduler until loop.RunFrames reaches the frame where it is due. Bodies call
 * Mark to push the current frameCount into the shared frames vector, so comparing that vector
 * checks both order and timing. A test starts at frame 0 and a frame lasts 1/60 s, so 0.5 s of
 * unscaled waiting is 30 frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Scheduler.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct Host : Component {};

// Members initialise in declaration order, and loop and host are both built from ctx, so ctx has
// to stay first.
struct Fixture : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    Host* host = ctx.scene().CreateObject("host")->AddComponent<Host>();
    std::vector<int64_t> frames;
    void Mark() { frames.push_back(ctx.time.frameCount); }
};

}  // namespace

TEST_F(Fixture, StartedRoutineRunsAtOnceThenEachFrame) {
    // The fixture is passed as a parameter because parameters are copied into the coroutine frame,
    // while captures stay in the lambda object.
    auto co = [](Fixture* f) -> StepRoutine {
        f->Mark();
        co_await NextFrame{};
        f->Mark();
        co_await NextFrame{};
        f->Mark();
    };
    loop.RunFrames(1);
    host->StartRoutine(co(this));
    loop.RunFrames(3);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(Fixture, SecondsWaitHonoursTimeScale) {
    auto co = [](Fixture* f) -> StepRoutine {
        co_await WaitSeconds{0.5f};
        f->Mark();
    };
    // Each pass measures from its own start frame, since frameCount keeps growing across passes.
    // The 0.5 s wait takes 30 frames at scale 1 and 15 at scale 2, and at scale 0 it never ends,
    // so that routine has to be stopped by hand.
    for (float scale : {1.0f, 2.0f, 0.0f}) {
        frames.clear();
        ctx.time.timeScale = scale;
        int64_t start = ctx.time.frameCount;
        auto h = host->StartRoutine(co(this));
        loop.RunFrames(60);
        if (scale == 0) {
            EXPECT_TRUE(frames.empty());
            host->StopRoutine(h);
        } else {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0] - start, scale == 1 ? 30 : 15);
        }
    }
}

TEST_F(Fixture, ParentResumesInTheFrameTheChildEnds) {
    auto child = [](Fixture* f) -> StepRoutine {
        f->Mark();
        co_await NextFrame{};
        f->Mark();
    };
    auto parent = [child](Fixture* f) -> StepRoutine {
        co_await child(f);
        f->Mark();
        // Calling child creates the routine without running it: it is neither awaited nor started,
        // so it adds no mark. Had the body run here, the expected list would end with one more 1.
        auto quick = child(f);
        (void)quick;
    };
    host->StartRoutine(parent(this));
    loop.RunFrames(2);
    EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 1}));
}

TEST_F(Fixture, StoppingInTheMiddleOfAWaitWithdrawsIt) {
    auto co = [](Fixture* f) -> StepRoutine {
        co_await WaitSeconds{10};
        f->Mark();
    };
    auto h = host->StartRoutine(co(this));
    EXPECT_EQ(ctx.scheduler().waitCount(), 1u);
    host->StopRoutine(h);
    EXPECT_EQ(ctx.scheduler().waitCount(), 0u);
    EXPECT_FALSE(h.running());
    // The 10 s wait would be due after 600 frames, so 700 frames would expose a wait that survived
    // the stop.
    loop.RunFrames(700);
    EXPECT_TRUE(frames.empty());
}

TEST_F(Fixture, DestroyingTheOwnerEndsItsRoutines) {
    auto co = [](Fixture* f) -> StepRoutine {
        while (true) {
            f->Mark();
            co_await NextFrame{};
        }
    };
    host->StartRoutine(co(this));
    loop.RunFrames(2);
    // Destruction takes effect at the end of the next frame; the routine runs until then.
    ctx.scene().Destroy(&host->sceneObject());
    loop.RunFrames(3);
    // Mark 0 comes from the start itself, 1 and 2 from the first run, and 3 from the frame at
    // whose end the object goes. The two frames after that add nothing.
    EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(ctx.scheduler().routineCount(), 0u);
}

TEST_F(Fixture, FrameAndSecondsWaitsResumeOnTheExpectedFrame) {
    // Started inside frame 10's per-frame phase (here: between frames, with frameCount 10).
    loop.RunFrames(10);
    auto co = [](Fixture* f) -> StepRoutine {
        co_await NextFrame{};
        f->Mark();  // 11
        co_await WaitSeconds{1.0f};
        f->Mark();  // 71: one second of 1/60 frames later
        co_await WaitSeconds{0};
        f->Mark();  // 72: a zero wait still yields one frame
        co_await WaitSeconds{0.01f};
        f->Mark();  // 73: shorter than a frame
    };
    host->StartRoutine(co(this));
    loop.RunFrames(70);
    EXPECT_EQ(frames, (std::vector<int64_t>{11, 71, 72, 73}));
}

TEST_F(Fixture, SecondsWaitFollowsScaledTimeChangedMidWait) {
    auto co = [](Fixture* f) -> StepRoutine {
        co_await WaitSeconds{1.0f};
        f->Mark();
    };
    host->StartRoutine(co(this));
    loop.RunFrames(30);  // 0.5 s at scale 1
    ctx.time.timeScale = 0;
    loop.RunFrames(100);
    EXPECT_TRUE(frames.empty());
    ctx.time.timeScale = 2;
    loop.RunFrames(15);  // the other 0.5 s in 15 frames
    // 30 frames at scale 1 use up half the wait, 100 frames at scale 0 use none, and 15 at scale 2
    // use the rest: 30 + 100 + 15 = 145.
    EXPECT_EQ(frames, (std::vector<int64_t>{145}));
}

TEST_F(Fixture, NestedRoutinesKeepTheirTiming) {
    auto leaf = [](Fixture* f) -> StepRoutine {
        co_await WaitSeconds{0.5f};
        f->Mark();
    };
    // The captured leaf lives in the lambda object, not in the coroutine frame, so middle and top
    // must outlive the routines they make. Here they are locals that last until the test ends.
    auto middle = [leaf](Fixture* f) -> StepRoutine {
        co_await leaf(f);
        co_await leaf(f);
        co_await CoDone();  // ends without waiting: goes on at once
        f->Mark();
    };
    auto top = [middle](Fixture* f) -> StepRoutine {
        co_await middle(f);
        f->Mark();
        co_await NextFrame{};
        f->Mark();
    };
    host->StartRoutine(top(this));
    loop.RunFrames(70);
    // The leaves mark 30 and 60. Their end passes up through middle and top within frame 60,
    // giving two more marks there, and only the NextFrame in top moves on to 61.
    EXPECT_EQ(frames, (std::vector<int64_t>{30, 60, 60, 60, 61}));
}

TEST_F(Fixture, RoutineStartedInsideAnotherRunsOnItsOwn) {
    auto inner = [](Fixture* f) -> StepRoutine {
        f->Mark();
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame{};
            f->Mark();
        }
    };
    RoutineHandle innerHandle;
    auto outer = [inner](Fixture* f, RoutineHandle* out) -> StepRoutine {
        co_await NextFrame{};
        *out = f->host->StartRoutine(inner(f));  // runs at once to its first wait
        f->Mark();
        // This differs from awaiting a routine directly, where the parent goes on in the same
        // frame. Inner ends in frame 4, so outer marks 5.
        co_await *out;  // waiting for a handle: resumes the frame after it ended
        f->Mark();
    };
    host->StartRoutine(outer(this, &innerHandle));
    loop.RunFrames(6);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(innerHandle.running());
    EXPECT_EQ(ctx.scheduler().routineCount(), 0u);
}

TEST_F(Fixture, StoppingAParentInTheMiddleOfAChildWaitDestroysBoth) {
    auto child = [](Fixture* f) -> StepRoutine {
        std::vector<int> payload(100, 1);  // heap state in the frame: a leak would show under ASan
        // Nothing marks while this wait is pending, so the condition stays false and the stop
        // always meets a suspended child.
        co_await WaitUntil{[f] { return f->frames.size() > 100; }};
        f->Mark();
        (void)payload;
    };
    auto parent = [child](Fixture* f) -> StepRoutine {
        co_await child(f);
        f->Mark();
    };
    auto h = host->StartRoutine(parent(this));
    loop.RunFrames(3);
    // Parent and child together hold one wait, the child's, as the parent is merely suspended on
    // the child.
    EXPECT_EQ(ctx.scheduler().waitCount(), 1u);
    host->StopRoutine(h);
    EXPECT_EQ(ctx.scheduler().waitCount(), 0u);
    EXPECT_EQ(ctx.scheduler().routineCount(), 0u);
    loop.RunFrames(3);
    EXPECT_TRUE(frames.empty());
}

TEST_F(Fixture, StoppingTheRunningRoutineFromInsideTakesEffectAtItsNextWait) {
    auto co = [](Fixture* f, RoutineHandle* self) -> StepRoutine {
        // This wait lets StartRoutine return and fill in self before the body reads it; without it
        // the handle would still be empty at the stop.
        co_await NextFrame{};
        f->host->StopRoutine(*self);
        f->Mark();  // still runs: the stop is deferred
        EXPECT_FALSE(self->running());
        co_await NextFrame{};
        f->Mark();  // never
    };
    RoutineHandle self;
    self = host->StartRoutine(co(this, &self));
    loop.RunFrames(5);
    EXPECT_EQ(frames, (std::vector<int64_t>{1}));
    EXPECT_EQ(ctx.scheduler().routineCount(), 0u);
    EXPECT_EQ(ctx.scheduler().waitCount(), 0u);
}

TEST_F(Fixture, OneRoutineStoppingAnotherThatIsDueTheSameFrame) {
    RoutineHandle victim;
    auto waiter = [](Fixture* f) -> StepRoutine {
        co_await NextFrame{};
        f->Mark();
    };
    auto killer = [](Fixture* f, RoutineHandle* v) -> StepRoutine {
        co_await NextFrame{};
        f->host->StopRoutine(*v);
    };
    // Both routines are due in frame 1, so the order matters: started second, killer would resume
    // after waiter had already marked. The victim handle is filled in before either resumes.
    host->StartRoutine(killer(this, &victim));  // registered first, resumes first
    victim = host->StartRoutine(waiter(this));
    loop.RunFrames(3);
    EXPECT_TRUE(frames.empty());
}

TEST_F(Fixture, ConditionWaitsAreTestedFromTheNextFrame) {
    bool flag = true;
    auto co = [](Fixture* f, bool* flagp) -> StepRoutine {
        co_await WaitUntil{[flagp] { return *flagp; }};  // already true: still one frame
        f->Mark();
        co_await WaitWhile{[flagp] { return *flagp; }};
        f->Mark();
    };
    host->StartRoutine(co(this, &flag));
    loop.RunFrames(5);
    // WaitUntil passes in frame 1 although the flag was true from the start. WaitWhile then holds
    // through frame 5, and clearing the flag lets it go in frame 6.
    EXPECT_EQ(frames, (std::vector<int64_t>{1}));
    flag = false;
    loop.RunFrames(1);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 6}));
}

TEST_F(Fixture, DeactivatingTheOwnerStopsItsRoutines) {
    auto co = [](Fixture* f) -> StepRoutine {
        while (true) {
            co_await NextFrame{};
            f->Mark();
        }
    };
    host->StartRoutine(co(this));
    loop.RunFrames(2);
    host->sceneObject().SetActive(false);
    loop.RunFrames(2);
    // Reactivating does not revive the routine: frames 5 and 6 leave no marks.
    host->sceneObject().SetActive(true);
    loop.RunFrames(2);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2}));
}

TEST_F(Fixture, StartingOnAnInactiveObjectIsRefusedWithAnError) {
    ctx.log.SetMuted(true);
    host->sceneObject().SetActive(false);
    auto h = host->StartRoutine(CoDone());
    EXPECT_FALSE(h.valid());
    // Muting the log does not stop it from recording, so the refusal can still be counted.
    EXPECT_EQ(ctx.log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(Fixture, DelayedCallsByName) {
    std::vector<std::string> calls;
    auto record = [&](std::string what) {
        // The inner lambda copies what, because the parameter is gone by the time the delayed call
        // runs; calls outlives the loop and is captured by reference.
        return [&calls, what, this] { calls.push_back(what + "@" + std::to_string(ctx.time.frameCount)); };
    };
    host->Invoke("Boom", 0.5f, record("boom"));
    host->Invoke("Tick", 0.25f, record("tick"));
    host->Invoke("Zero", 0, record("zero"));
    EXPECT_TRUE(host->IsInvoking("Boom"));
    EXPECT_FALSE(host->IsInvoking("Other"));
    loop.RunFrames(15);
    // A zero delay still waits for the next frame, and 0.25 s is 15 frames. Boom, due at frame 30,
    // is still pending here and can be cancelled.
    EXPECT_EQ(calls, (std::vector<std::string>{"zero@1", "tick@15"}));
    EXPECT_FALSE(host->IsInvoking("Tick"));
    host->CancelInvoke("Boom");
    EXPECT_FALSE(host->IsInvoking("Boom"));
    loop.RunFrames(30);
    EXPECT_EQ(calls.size(), 2u);

    // Cancelling every call of the component, and a call that schedules another.
    host->Invoke("A", 0.1f, record("a"));
    host->Invoke("B", 0.1f, record("b"));
    host->CancelInvoke();
    host->Invoke("Again", 0.1f, [&] { host->Invoke("Again", 0.1f, record("again")); });
    loop.RunFrames(12);  // frame 45 + 6 frames, then 6 more for the call it made
    EXPECT_EQ(calls.back(), "again@57");
    EXPECT_EQ(calls.size(), 3u);

    // A destroyed component's calls are dropped with it.
    host->Invoke("Late", 0.1f, record("late"));
    ctx.scene().Destroy(&host->sceneObject());
    // Late would be due after 6 frames, but the object goes at the end of the first, so the count
    // stays at 3. host must not be used after this run.
    loop.RunFrames(20);
    EXPECT_EQ(calls.size(), 3u);
}
