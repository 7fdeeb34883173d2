#pragma once
// The --benchmark figures of a whole run: frame-time percentiles, simulated seconds per wall
// second, peak resident memory, and resident memory after the first, the tenth and the last
// level. Frames are timed by the caller around the frame loop alone. Memory stays the same
// however long the run: frame times go into a fixed histogram.
#include <chrono>
#include <cstdint>

#include "diagnostics/FrameTimeHistogram.h"

class BenchmarkReport {
public:
    // Starts the wall clock.
    void Start() { start_ = Clock::now(); }
    void AddFrame(double milliseconds) { frameMs_.Add(milliseconds); }
    // Notes the resident memory at the end of a level.
    void LevelEnded();
    // Prints the figures to stdout; `simulatedSeconds` is the game time the run covered.
    void Print(double simulatedSeconds) const;

    uint64_t frames() const { return frameMs_.count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
    Marlow::FrameTimeHistogram frameMs_;
    int levels_ = 0;
    long rssAfterFirstKb_ = 0, rssAfterTenthKb_ = 0, rssAfterLastKb_ = 0;
};
