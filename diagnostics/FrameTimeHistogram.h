#pragma once
// Frame times of a whole run in fixed memory: a histogram with logarithmic bins (each 1 % wider
// than the one before, from 1 microsecond to 100 seconds), so that a run of any length keeps the
// same few kilobytes and a percentile is off by at most half a bin (0.5 %). The count, the sum,
// the smallest and the largest time are kept exactly.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Marlow {

class FrameTimeHistogram {
  public:
    FrameTimeHistogram();

    void Add(double milliseconds);

    uint64_t count() const { return count_; }
    double sumMs() const { return sum_; }
    double minMs() const { return count_ ? min_ : 0; }
    double maxMs() const { return count_ ? max_ : 0; }
    // The p-th percentile (0 to 100) by nearest rank; 0 when empty, the exact largest time at 100.
    double Percentile(double p) const;
    size_t binCount() const { return bins_.size(); }

  private:
    size_t BinOf(double ms) const;
    double BinValue(size_t bin) const;

    std::vector<uint64_t> bins_;
    uint64_t count_ = 0;
    double sum_ = 0, min_ = 0, max_ = 0;
};

}  // namespace Marlow
