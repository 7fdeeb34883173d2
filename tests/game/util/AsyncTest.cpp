/*
 * Checks that waiting for a list of routines runs them side by side and ends with the longest, and
 * that it ends at once for an empty list or a null owner. Routines write the game time at which
 * they end through a pointer; the starting value of -1 means that they never got there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/Scene.h"
#include "game/util/Async.h"

namespace {

struct Host : engine::Component {};

engine::StepRoutine CoSleep(float seconds, double* endedAt) {
    co_await engine::WaitSeconds{seconds};
    *endedAt = engine::Ctx().time.time;
}

// The list is taken by value, so the coroutine owns it while suspended.
engine::StepRoutine CoWaitAll(engine::Component* owner, std::vector<engine::StepRoutine> routines,
                              double* endedAt) {
    co_await Async::CoWait(owner, std::move(routines));
    *endedAt = engine::Ctx().time.time;
}

}  // namespace

TEST(SceneAsyncTest, RoutinesRunSideBySideAndTheWaitEndsWithTheLongest) {
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    Host* host = ctx.scene().CreateObject("host")->AddComponent<Host>();
    double ends[3] = {-1, -1, -1};
    double all = -1;
    std::vector<engine::StepRoutine> routines;
    routines.push_back(CoSleep(1, &ends[0]));
    routines.push_back(CoSleep(3, &ends[1]));
    routines.push_back(CoSleep(2, &ends[2]));
    const double start = ctx.time.time;
    host->StartRoutine(CoWaitAll(host, std::move(routines), &all));
    loop.RunSeconds(4);
    // A wait can end only on a frame, hence one 1/60 s frame of tolerance plus a little for
    // rounding. One after another the sleeps would take 1 + 3 + 2 = 6 s, past the 4 s run.
    const double frame = 1.0 / 60.0 + 1e-6;
    EXPECT_NEAR(ends[0] - start, 1.0, frame);
    EXPECT_NEAR(ends[1] - start, 3.0, frame);
    EXPECT_NEAR(ends[2] - start, 2.0, frame);
    EXPECT_NEAR(all - start, 3.0, frame);
    EXPECT_GE(all, ends[1]);
}

TEST(SceneAsyncTest, EmptyListAndMissingOwnerEndAtOnce) {
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    Host* host = ctx.scene().CreateObject("host")->AddComponent<Host>();
    loop.RunFrames(1);
    double a = -1, b = -1, never = -1;
    host->StartRoutine(CoWaitAll(host, {}, &a));
    std::vector<engine::StepRoutine> one;
    one.push_back(CoSleep(0.1f, &never));
    host->StartRoutine(CoWaitAll(nullptr, std::move(one), &b));
    // No frame has run since StartRoutine, so exact equality shows that both waits ended inside
    // that call.
    EXPECT_EQ(a, ctx.time.time);
    EXPECT_EQ(b, ctx.time.time);
    // Frames enough for the 0.1 s sleep to end, had it been started.
    loop.RunFrames(20);
    EXPECT_EQ(never, -1);
}
