// The screen's resolution when the window changes size: it keeps the share of the window it was
// given, whole pixels each time, however often the window turns between portrait and landscape.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"

using engine::Screen;

TEST(Screen, TurningTheWindowBackAndForthKeepsTheResolution) {
    Screen screen;
    screen.windowWidth = 390;
    screen.windowHeight = 844;
    screen.SetResolution(390, 844, false);
    // A resolution of 0.85 of the window, in whole pixels (331.5 and 717.4 rounded down).
    screen.SetResolution(static_cast<int>(390 * 0.85f), static_cast<int>(844 * 0.85f), true);
    ASSERT_EQ(screen.width, 331);
    ASSERT_EQ(screen.height, 717);
    const int version = screen.resolutionVersion;
    for (int turn = 0; turn < 50; ++turn) {
        screen.SetWindowSize(844, 390);
        EXPECT_EQ(screen.width, 716);
        EXPECT_EQ(screen.height, 331);
        screen.SetWindowSize(390, 844);
        ASSERT_EQ(screen.width, 331) << "turn " << turn;
        ASSERT_EQ(screen.height, 717) << "turn " << turn;
    }
    EXPECT_EQ(screen.resolutionVersion, version + 100);
    // A resolution set anew gives the share the next window size keeps.
    screen.SetResolution(195, 422, false);
    screen.SetWindowSize(780, 1688);
    EXPECT_EQ(screen.width, 390);
    EXPECT_EQ(screen.height, 844);
}
