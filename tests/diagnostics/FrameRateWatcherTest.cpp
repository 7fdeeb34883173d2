/*
 * Measures made-up frame times with a FrameRateWatcher and checks what it does to the screen size
 * and the log. PrepareSetResolution starts a measurement, Update counts it down frame by frame,
 * and ExecuteSetResolution ends it, lowering the resolution if the frames were slow. The watcher
 * is a plain object outside the scene, so the fixture calls Update itself after each frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "diagnostics/FrameRateWatcher.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"

using Marlow::FrameRateWatcher;

namespace {

struct WatcherFixture : ::testing::Test {
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    // Muted lines are still recorded, and the tests read them back.
    WatcherFixture() { ctx.log.SetMuted(true); }

    void SetScreen(int w, int h) {
        ctx.screen.SetWindowSize(w, h);
        ctx.screen.SetResolution(w, h, true);
    }
    // The frame runs first, so that Update sees the time step of that very frame.
    void Run(FrameRateWatcher& w, int frames, float dt) {
        for (int i = 0; i < frames; ++i) {
            loop.RunFrame(dt);
            w.Update();
        }
    }
    std::pair<int, int> Resolution() const { return {ctx.screen.width, ctx.screen.height}; }
};

}  // namespace

TEST_F(WatcherFixture, FewerThanTwentyFramesChangeNothing) {
    SetScreen(1080, 2340);
    FrameRateWatcher w;
    w.PrepareSetResolution(10);
    // Runs past the 10 frames asked for: the count stays at 10, so the later 20 are not measured.
    Run(w, 30, 1.0f / 10);
    EXPECT_EQ(Resolution(), std::make_pair(1080, 2340));
    EXPECT_TRUE(ctx.log.lines().empty());
    EXPECT_EQ(w.setResolutionFrameTimer, 0);
    EXPECT_EQ(w.deltaTimeFrames, 10.0f);  // kept until the next preparation
}

TEST_F(WatcherFixture, SlowFramesLowerTheResolutionInProportion) {
    SetScreen(1080, 2340);
    FrameRateWatcher w;
    w.PrepareSetResolution(60);
    Run(w, 60, 1.0f / 30);
    // Frames of 1/30 s take twice as long as 1/60 s, so half the pixels remain and each side
    // shrinks by the square root of 0.5: 1080 * 0.7071 = 763.7 and 2340 * 0.7071 = 1654.6,
    // rounded.
    EXPECT_EQ(Resolution(), std::make_pair(764, 1655));
    EXPECT_TRUE(ctx.screen.fullScreen);
    EXPECT_EQ(ctx.log.Texts(), (std::vector<std::string>{"ExecuteSetResolution: avgDt=0.033 frames=60",
                                                         "\t1080x2340 -> 764x1655"}));
    EXPECT_EQ(w.setResolutionFrameTimer, 0);
    EXPECT_EQ(w.deltaTimeFrames, 0.0f);
    EXPECT_EQ(w.logDeltaTimeSum, 0.0f);
}

TEST_F(WatcherFixture, DefaultPreparationMeasuresUntilExecuted) {
    SetScreen(1080, 2340);
    FrameRateWatcher w;
    w.PrepareSetResolution();
    Run(w, 200, 1.0f / 30);
    EXPECT_EQ(Resolution(), std::make_pair(1080, 2340));
    // Without an argument the countdown starts at the largest int and loses one per Update, so the
    // measurement waits for the explicit call below.
    EXPECT_EQ(w.setResolutionFrameTimer, 2147483647 - 200);
    w.ExecuteSetResolution();
    EXPECT_EQ(Resolution(), std::make_pair(764, 1655));
    EXPECT_TRUE(ctx.log.Contains("ExecuteSetResolution: avgDt=0.033 frames=200"));
}

TEST_F(WatcherFixture, FastFramesLogTheMeasurementOnly) {
    SetScreen(1080, 2340);
    FrameRateWatcher w;
    w.PrepareSetResolution(40);
    Run(w, 40, 1.0f / 60);
    EXPECT_EQ(Resolution(), std::make_pair(1080, 2340));
    EXPECT_EQ(ctx.log.Texts(), (std::vector<std::string>{"ExecuteSetResolution: avgDt=0.017 frames=40"}));
}

TEST_F(WatcherFixture, ShortSideNeverGoesBelowTheFloor) {
    // A very slow device: the pixel share alone would give a short side far below 432.
    SetScreen(1080, 2340);
    FrameRateWatcher w;
    w.PrepareSetResolution(30);
    Run(w, 30, 0.2f);
    // A step of 0.2 s is 12 times 1/60 s, and 1080 / sqrt(12) would be about 312. The floor of 432
    // wins, and the height keeps the shape: 2340 * 432 / 1080 = 936.
    EXPECT_GE(ctx.screen.width, 432);
    EXPECT_LE(ctx.screen.width, 433);
    EXPECT_NEAR(ctx.screen.height, 936, 1);

    // Screens with a side of 432 or less are left alone, and the measurement is kept.
    for (auto [sw, sh] : {std::pair{432, 936}, std::pair{1000, 432}, std::pair{300, 200}}) {
        SCOPED_TRACE(sw);
        SetScreen(sw, sh);
        ctx.log.ClearRecord();
        FrameRateWatcher small;
        small.PrepareSetResolution(30);
        Run(small, 30, 0.2f);
        EXPECT_EQ(Resolution(), std::make_pair(sw, sh));
        EXPECT_TRUE(ctx.log.lines().empty());
        EXPECT_EQ(small.deltaTimeFrames, 30.0f);
    }
}

TEST_F(WatcherFixture, MinimumAndRestoredResolutions) {
    struct Case {
        int w, h, minW, minH;
    };
    // The short side becomes 432 and the other follows in proportion. For 1080x2248 that is 899.2,
    // expected as 900, so plain rounding to the nearest would fail this case.
    for (const Case& c : {Case{1080, 2248, 432, 900}, Case{1920, 1080, 768, 432}, Case{1000, 1000, 432, 432},
                          Case{1080, 2340, 432, 936}}) {
        // Packs both sides into one number, such as 10802248.
        SCOPED_TRACE(c.w * 10000 + c.h);
        SetScreen(c.w, c.h);
        FrameRateWatcher w;
        w.SetMinimumResolution();
        EXPECT_EQ(Resolution(), std::make_pair(c.minW, c.minH));
        EXPECT_TRUE(ctx.screen.fullScreen);
        w.RestoreResolution();
        EXPECT_EQ(Resolution(), std::make_pair(c.w, c.h));
    }
}

TEST_F(WatcherFixture, FrameTimesAreSmoothedTowardTheFrameStep) {
    SetScreen(1080, 2340);
    FrameRateWatcher w;
    Run(w, 1, 1.0f / 60);
    // One frame moves about 5 % of the way from 0.
    EXPECT_NEAR(w.frameTime(), (1.0f / 60) * (1 - std::exp(-0.05f)), 1e-7);
    ctx.time.timeScale = 0.5f;
    // At half scale a frame closes about 2.5 % of the gap, so after 600 frames roughly exp(-15) of
    // it is left, far below the tolerance.
    Run(w, 600, 1.0f / 60);  // the scaled step smooths at half the rate
    EXPECT_NEAR(w.frameTime(), 1.0f / 60, 1e-6);
    EXPECT_NEAR(w.clampedFrameTime(), 1.0f / 120, 1e-6);
}
