// Game frames of a set length against a screen that draws at its own rate: the game keeps to
// real time, at most four frames a call, and a stall or a pause is not caught up on.
#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
double Fixed(int) {
    return kFrame;
}

// Frames run over `seconds` of calls every `interval` seconds, starting at `start`.
int FramesOver(FramePacer& pacer, double start, double interval, double seconds) {
    int frames = 0;
    for (double t = start; t < start + seconds - 1e-9; t += interval) frames += pacer.FramesDue(t, Fixed);
    return frames;
}

}  // namespace

TEST(FramePacer, KeepsToRealTimeWhateverTheScreensRate) {
    struct Case {
        const char* screen;
        double interval;
    } cases[] = {{"60 Hz", 1.0 / 60},
                 {"120 Hz", 1.0 / 120},
                 {"144 Hz", 1.0 / 144},
                 {"30 Hz", 1.0 / 30},
                 {"20 Hz", 1.0 / 20}};
    for (const Case& c : cases) {
        FramePacer pacer;
        // Ten seconds of calls: 600 frames, less what one call brings (the first one runs a
        // single frame, since it cannot know how long the screen took).
        const int frames = FramesOver(pacer, 5.0, c.interval, 10.0);
        EXPECT_LE(frames, 600) << c.screen;
        EXPECT_GE(frames, 600 - static_cast<int>(c.interval / kFrame + 0.5)) << c.screen;
    }
}

TEST(FramePacer, AStallIsNotCaughtUpBeyondFourFramesAndAPauseNotAtAll) {
    FramePacer pacer;
    EXPECT_EQ(pacer.FramesDue(0.0, Fixed), 1);  // the first call runs a frame at once
    EXPECT_EQ(pacer.FramesDue(kFrame, Fixed), 1);
    EXPECT_EQ(pacer.FramesDue(kFrame * 1.5, Fixed), 0);  // drawn faster than the game steps
    // A second without a call: four frames, and the rest of the second is let go.
    EXPECT_EQ(pacer.FramesDue(1.0, Fixed), 4);
    EXPECT_LE(pacer.FramesDue(1.0 + kFrame, Fixed), 2);
    // A hidden page: nothing is owed for the time away.
    pacer.Reset();
    EXPECT_EQ(pacer.FramesDue(100.0, Fixed), 1);
    EXPECT_EQ(pacer.FramesDue(100.0 + kFrame, Fixed), 1);
}

TEST(FramePacer, RecordedFramesOfTheirOwnLengthsArePacedByThem) {
    // A replay's frames: 1/30 s each, paced on a 60 Hz screen, come every other call.
    FramePacer pacer;
    auto recorded = [](int) { return 1.0 / 30.0; };
    int frames = 0;
    for (int i = 0; i < 600; ++i) frames += pacer.FramesDue(i / 60.0, recorded);
    EXPECT_NEAR(frames, 300, 1);
}
