/*
 * Checks how Async::CoWait steps a list of routines and how StepRoutineDelegator ties routines to
 * an agent. The stepped routines write the frame of each advance into vectors owned by the test,
 * and a wrapping routine notes when the whole wait ended. The expected frames show one advance per
 * frame shared by the whole list, with the inner waits ignored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/Scene.h"
#include "kit/Utils/Async.h"
#include "kit/Utils/StepRoutineDelegator.h"

using Tessel::Scripts::Utils::Async;
using Tessel::Scripts::Utils::StepRoutineDelegator;

namespace {

struct Host : engine::Component {};

// Records the frame of each of its `advances` steps and ends on the last one. The waits it
// yields in between (seconds) would take far longer if they were honoured.
engine::StepRoutine CoSteps(std::vector<int64_t>* marks, int advances) {
    for (int i = 0; i < advances; ++i) {
        marks->push_back(engine::Ctx().time.frameCount);
        // The last step does not yield, so the routine is finished in the frame of its last mark.
        if (i + 1 < advances) co_await engine::WaitSeconds{100};
    }
}

// Takes the list by value so that the coroutine keeps the routines alive while it waits; endFrame
// must outlive it.
engine::StepRoutine CoWaitThenMark(std::vector<engine::StepRoutine> routines, int64_t* endFrame) {
    co_await Async::CoWait(std::move(routines));
    *endFrame = engine::Ctx().time.frameCount;
}

struct KitAsyncTest : ::testing::Test {
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    Host* host = ctx.scene().CreateObject("host")->AddComponent<Host>();
    int64_t endFrame = -1;

    void RunFromFrameOne(std::vector<engine::StepRoutine> routines) {
        // Moves off frame 0 first, so the first mark is 1. The 12 frames below are more than the
        // longest case needs, which ends on frame 6.
        loop.RunFrames(1);
        ASSERT_EQ(ctx.time.frameCount, 1);
        host->StartRoutine(CoWaitThenMark(std::move(routines), &endFrame));
        loop.RunFrames(12);
    }
};

}  // namespace

TEST_F(KitAsyncTest, OneRoutineAdvancesEachFrameAndTheWaitEndsTheFrameAfter) {
    std::vector<int64_t> a;
    std::vector<engine::StepRoutine> routines;
    routines.push_back(CoSteps(&a, 5));
    RunFromFrameOne(std::move(routines));
    EXPECT_EQ(a, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(endFrame, 6);
}

TEST_F(KitAsyncTest, TwoRoutinesTakeTurnsOneAdvancePerFrame) {
    std::vector<int64_t> a, b;
    std::vector<engine::StepRoutine> routines;
    routines.push_back(CoSteps(&a, 2));
    routines.push_back(CoSteps(&b, 3));
    RunFromFrameOne(std::move(routines));
    // The turns go a, b, a, b; a is finished after frame 3, so b has frames 4 and 5 in a row. The
    // 2 + 3 advances fill frames 1 to 5 and the wait ends on 6.
    EXPECT_EQ(a, (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(b, (std::vector<int64_t>{2, 4, 5}));
    EXPECT_EQ(endFrame, 6);
}

TEST_F(KitAsyncTest, EmptyListEndsAtOnce) {
    RunFromFrameOne({});
    // Frame 1 is the frame it was started in, so an empty list costs no frame.
    EXPECT_EQ(endFrame, 1);
}

TEST(StepRoutineDelegatorTest, StartsOnTheAgentUntilTheAgentIsGone) {
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    auto* obj = ctx.scene().CreateObject("agent");
    Host* host = obj->AddComponent<Host>();
    StepRoutineDelegator delegator(host);
    EXPECT_EQ(delegator.agent(), host);

    std::vector<int64_t> marks;
    engine::RoutineHandle h = delegator.Start(CoSteps(&marks, 1));
    EXPECT_TRUE(h.valid());
    EXPECT_EQ(marks.size(), 1u);  // runs at once to its first wait

    // A long routine is ended with its agent.
    auto co = [](std::vector<int64_t>* m) -> engine::StepRoutine {
        // Has no end of its own, so its stop below must come from the loss of the agent.
        for (;;) {
            m->push_back(engine::Ctx().time.frameCount);
            co_await engine::NextFrame{};
        }
    };
    engine::RoutineHandle running = delegator.Start(co(&marks));
    loop.RunFrames(2);
    EXPECT_TRUE(running.running());
    ctx.scene().Destroy(obj);
    loop.RunFrames(1);
    EXPECT_FALSE(running.running());
    const size_t before = marks.size();
    // With the agent gone, Start returns an invalid handle and the routine's body does not run,
    // not even to its first mark.
    EXPECT_FALSE(delegator.Start(CoSteps(&marks, 1)).valid());
    loop.RunFrames(2);
    EXPECT_EQ(marks.size(), before);
}
