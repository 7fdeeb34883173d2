#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "diagnostics/FrameTimeHistogram.h"

using Marlow::FrameTimeHistogram;

namespace {

double ExactPercentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p / 100.0 * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

TEST(FrameTimeHistogramTest, PercentilesStayWithinHalfABinOfTheExactOnes) {
    // A long-tailed spread of frame times like a real run: mostly ~2 ms, some hitches.
    std::mt19937 gen(7);
    std::lognormal_distribution<double> frame(std::log(2.0), 0.6);
    std::vector<double> all;
    FrameTimeHistogram h;
    for (int i = 0; i < 200000; ++i) {
        double ms = frame(gen);
        all.push_back(ms);
        h.Add(ms);
    }
    for (double p : {1.0, 50.0, 90.0, 99.0, 99.9}) {
        double exact = ExactPercentile(all, p);
        EXPECT_NEAR(h.Percentile(p), exact, exact * 0.0051) << "p" << p;
    }
    EXPECT_EQ(h.Percentile(100), *std::max_element(all.begin(), all.end()));
    EXPECT_EQ(h.count(), all.size());
}

TEST(FrameTimeHistogramTest, MemoryDoesNotGrowWithTheRun) {
    FrameTimeHistogram h;
    size_t bins = h.binCount();
    for (int i = 0; i < 1000000; ++i) h.Add(0.5 + (i % 1000) * 0.01);
    EXPECT_EQ(h.binCount(), bins);
    EXPECT_LT(bins * sizeof(uint64_t), 16u * 1024u);
}

TEST(FrameTimeHistogramTest, EdgesEmptyTinyHugeAndBadTimes) {
    FrameTimeHistogram h;
    EXPECT_EQ(h.Percentile(50), 0);
    h.Add(0);    // below the first bin
    h.Add(1e9);  // above the last bin
    h.Add(-1);   // a clock that went back counts as 0
    h.Add(std::nan(""));
    EXPECT_EQ(h.count(), 4u);
    EXPECT_EQ(h.minMs(), 0);
    EXPECT_EQ(h.maxMs(), 1e9);
    EXPECT_EQ(h.Percentile(100), 1e9);
    EXPECT_EQ(h.Percentile(0), 0);
    // Percentiles never leave the range of what was added.
    EXPECT_GE(h.Percentile(50), 0);
    EXPECT_LE(h.Percentile(99), 1e9);
}
