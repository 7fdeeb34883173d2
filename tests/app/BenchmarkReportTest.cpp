// The benchmark's frame-cost comparison per level: medians of the first and the last 10 s of
// play, levels too short for two windows left out, frames outside play closing a level; the
// main thread's CPU time compared the same way, and left out of a level where a frame lacks it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "app/BenchmarkReport.h"

TEST(BenchmarkReport, ComparesEachLevelsFirstAndLastTenSecondsOfPlay) {
    BenchmarkReport report;
    // Level 1: 30 s of play whose cost climbs from 1 ms to 4 ms in its last 10 s.
    for (int i = 0; i < 1800; ++i)
        report.AddFrame(i < 1200 ? 1.0 + (i % 3) * 0.01 : 4.0, i < 1200 ? 0.2 : 0.3 + (i % 2) * 0.1, true);
    for (int i = 0; i < 100; ++i) report.AddFrame(9.0, 9.0, false);  // result list: not play
    // Level 2: 15 s of play, too short for two windows.
    for (int i = 0; i < 900; ++i) report.AddFrame(2.0, 0.1, true);
    report.LevelEnded();
    // Level 3: exactly two windows, flat.
    for (int i = 0; i < 1200; ++i) report.AddFrame(0.5, 0.25, true);
    report.LevelEnded();
    // Level 4: one frame without a CPU time leaves the level's CPU figures out, not wrong.
    for (int i = 0; i < 1200; ++i) report.AddFrame(0.5, i == 700 ? -1 : 0.25, true);
    report.LevelEnded();

    const auto& costs = report.levelCosts();
    ASSERT_EQ(costs.size(), 3u);
    EXPECT_DOUBLE_EQ(costs[0].seconds, 30.0);
    EXPECT_DOUBLE_EQ(costs[0].startMs, 1.01);
    EXPECT_DOUBLE_EQ(costs[0].endMs, 4.0);
    EXPECT_DOUBLE_EQ(costs[0].startCpuMs, 0.2);
    EXPECT_NEAR(costs[0].endCpuMs, 0.4,
                1e-12);  // the upper of the two values, as the median of an even count
    EXPECT_DOUBLE_EQ(costs[1].seconds, 20.0);
    EXPECT_DOUBLE_EQ(costs[1].startMs, 0.5);
    EXPECT_DOUBLE_EQ(costs[1].endMs, 0.5);
    EXPECT_DOUBLE_EQ(costs[1].startCpuMs, 0.25);
    EXPECT_DOUBLE_EQ(costs[1].endCpuMs, 0.25);
    EXPECT_DOUBLE_EQ(costs[2].endMs, 0.5);
    EXPECT_LT(costs[2].startCpuMs, 0);
    EXPECT_LT(costs[2].endCpuMs, 0);
    EXPECT_EQ(report.frames(), 1800u + 100u + 900u + 1200u + 1200u);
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

TEST(BenchmarkReport, ThreadCpuTimeCountsWorkNotSleep) {
    const double start = BenchmarkReport::ThreadCpuMs();
    ASSERT_GE(start, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const double slept = BenchmarkReport::ThreadCpuMs();
    volatile double sink = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    while (std::chrono::steady_clock::now() < until) sink = sink + 1;
    const double worked = BenchmarkReport::ThreadCpuMs();
    EXPECT_LT(slept - start, 15);
    EXPECT_GT(worked - slept, 5);  // a busy thread may still be preempted on a loaded machine
}

namespace {
long ResidentKbNow() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
}  // namespace

// The peak is never below what is resident right now, while the memory is held or after it
// went, and a frame's sample keeps a level's high point once the memory is gone.
TEST(BenchmarkReport, PeakResidentMemoryIsNeverBelowTheLiveFigure) {
    BenchmarkReport report;
    long held = 0;
    {
        std::vector<char> block(96u << 20);
        std::memset(block.data(), 1, block.size());  // resident now
        held = ResidentKbNow();
        ASSERT_GT(held, 96 << 10);
        report.AddFrame(1, -1, true);  // the first frame is sampled
        EXPECT_GE(report.PeakRssKb(), held);
    }
    EXPECT_GE(report.PeakRssKb(), held);
    const long now = ResidentKbNow();  // before the peak is asked: reading it may allocate
    EXPECT_GE(report.PeakRssKb(), now);
}
