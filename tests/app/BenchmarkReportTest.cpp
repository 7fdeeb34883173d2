// The benchmark's frame-cost comparison per level: medians of the first and the last 10 s of
// play, levels too short for two windows left out, frames outside play closing a level.
#include <gtest/gtest.h>

#include "app/BenchmarkReport.h"

TEST(BenchmarkReport, ComparesEachLevelsFirstAndLastTenSecondsOfPlay) {
    BenchmarkReport report;
    // Level 1: 30 s of play whose cost climbs from 1 ms to 4 ms in its last 10 s.
    for (int i = 0; i < 1800; ++i) report.AddFrame(i < 1200 ? 1.0 + (i % 3) * 0.01 : 4.0, true);
    for (int i = 0; i < 100; ++i) report.AddFrame(9.0, false);  // result list: not play
    // Level 2: 15 s of play, too short for two windows.
    for (int i = 0; i < 900; ++i) report.AddFrame(2.0, true);
    report.LevelEnded();
    // Level 3: exactly two windows, flat.
    for (int i = 0; i < 1200; ++i) report.AddFrame(0.5, true);
    report.LevelEnded();

    const auto& costs = report.levelCosts();
    ASSERT_EQ(costs.size(), 2u);
    EXPECT_DOUBLE_EQ(costs[0].seconds, 30.0);
    EXPECT_DOUBLE_EQ(costs[0].startMs, 1.01);
    EXPECT_DOUBLE_EQ(costs[0].endMs, 4.0);
    EXPECT_DOUBLE_EQ(costs[1].seconds, 20.0);
    EXPECT_DOUBLE_EQ(costs[1].startMs, 0.5);
    EXPECT_DOUBLE_EQ(costs[1].endMs, 0.5);
    EXPECT_EQ(report.frames(), 1800u + 100u + 900u + 1200u);
}

TEST(BenchmarkReport, ResidentMemoryNamesEachLevelOnce) {
    const long first = 100 * 1024, tenth = 110 * 1024, last = 120 * 1024;  // KiB
    const struct {
        int levels;
        const char* line;
    } cases[] = {
        {0, ""},
        {1, "benchmark: resident memory after level 1: 100.0 MiB"},
        {2, "benchmark: resident memory after level 1: 100.0 MiB, after level 2: 120.0 MiB"},
        {10, "benchmark: resident memory after level 1: 100.0 MiB, after level 10: 120.0 MiB"},
        {100,
         "benchmark: resident memory after level 1: 100.0 MiB, after level 10: 110.0 MiB, after level 100: "
         "120.0 MiB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BenchmarkReport::ResidentMemoryLine(c.levels, first, tenth, last), c.line) << c.levels;
}
