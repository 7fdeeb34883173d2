#include <gtest/gtest.h>

#include "engine/platform/WebCanvasSize.h"

using namespace engine;

TEST(WebCanvasSizeTest, FollowsThePixelRatioWithTheShorterSideCappedNear1080) {
    struct Case {
        double cssW, cssH, ratio;
        int w, h;
    };
    const Case cases[] = {
        {540, 960, 1, 540, 960},      // a desktop window at ratio 1
        {540, 960, 2, 1080, 1920},    // exactly at the cap
        {390, 844, 3, 1080, 2337},    // a phone: 1170x2532 scaled to 1080 wide
        {844, 390, 3, 2337, 1080},    // the same phone turned: the shorter side is capped
        {1920, 1080, 1, 1920, 1080},  // a large window is never below 1 px per CSS px
        {2560, 1440, 2, 2560, 1440}, {360, 640, 0.75, 270, 480},  // zoomed out
        {360, 640, 0, 360, 640},                                  // no ratio reported
        {0, 640, 2, 1, 1},                                        // a canvas with no size yet
    };
    for (const Case& c : cases) {
        CanvasPixels px = CanvasPixelSize(c.cssW, c.cssH, c.ratio);
        EXPECT_EQ(px.width, c.w) << c.cssW << "x" << c.cssH << " @" << c.ratio;
        EXPECT_EQ(px.height, c.h) << c.cssW << "x" << c.cssH << " @" << c.ratio;
    }
}
