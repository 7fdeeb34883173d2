#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Scheduler.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct Host : Component {};

struct Fixture : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    Host* host = ctx.scene().CreateObject("host")->AddComponent<Host>();
    std::vector<int64_t> frames;
    void Mark() { frames.push_back(ctx.time.frameCount); }
};

}  // namespace

TEST_F(Fixture, StartedRoutineRunsAtOnceThenEachFrame) {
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
    EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(ctx.scheduler().routineCount(), 0u);
}
