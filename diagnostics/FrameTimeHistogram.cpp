/*
 * Counts frame times in bins whose width grows with the value, so a percentile is found by walking
 * the counts up to a rank instead of sorting stored times.
 */
#include "diagnostics/FrameTimeHistogram.h"

#include <algorithm>
#include <cmath>

namespace Marlow {

namespace {
constexpr double kLowestMs = 0.001;  // 1 microsecond
constexpr double kHighestMs = 1e5;   // 100 seconds
constexpr double kGrowth = 1.01;     // each bin 1 % wider than the last
const double kLogGrowth = std::log(kGrowth);
}  // namespace

FrameTimeHistogram::FrameTimeHistogram()
    : bins_(static_cast<size_t>(std::ceil(std::log(kHighestMs / kLowestMs) / kLogGrowth)) + 1, 0) {}

size_t FrameTimeHistogram::BinOf(double ms) const {
    if (!(ms > kLowestMs)) return 0;  // also NaN
    double i = std::floor(std::log(ms / kLowestMs) / kLogGrowth);
    // The cap comes before the cast because converting a double too large for size_t is undefined.
    // Times far above the range share the last bin.
    return std::min(static_cast<size_t>(std::min(i, 1e9)), bins_.size() - 1);
}

double FrameTimeHistogram::BinValue(size_t bin) const {
    // The geometric middle of the bin.
    return kLowestMs * std::pow(kGrowth, static_cast<double>(bin) + 0.5);
}

void FrameTimeHistogram::Add(double ms) {
    if (!std::isfinite(ms) || ms < 0) ms = 0;
    ++bins_[BinOf(ms)];
    if (count_ == 0 || ms < min_) min_ = ms;
    if (count_ == 0 || ms > max_) max_ = ms;
    sum_ += ms;
    ++count_;
}

double FrameTimeHistogram::Percentile(double p) const {
    if (count_ == 0) return 0;
    if (p >= 100) return max_;
    if (p <= 0) return min_;
    // The rank counts from 0: for 5 times and p = 50 it is 2, the third smallest.
    uint64_t rank = static_cast<uint64_t>(p / 100.0 * static_cast<double>(count_ - 1) + 0.5);
    uint64_t seen = 0;
    for (size_t b = 0; b < bins_.size(); ++b) {
        seen += bins_[b];
        // A bin's middle can lie outside the times seen; the clamp makes a lone 10 ms return
        // exactly 10.
        if (seen > rank) return std::clamp(BinValue(b), min_, max_);
    }
    return max_;
}

}  // namespace Marlow
