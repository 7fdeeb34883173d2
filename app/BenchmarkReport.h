#pragma once
// The --benchmark figures of a whole run: frame-time percentiles, simulated seconds per wall
// second, peak resident memory, and resident memory after the first, the tenth and the last
// level. Frames are timed by the caller around the frame loop alone.
#include <chrono>
#include <vector>

class BenchmarkReport {
public:
    // Starts the wall clock.
    void Start() { start_ = Clock::now(); }
    void AddFrame(double milliseconds) { frameMs_.push_back(milliseconds); }
    // Notes the resident memory at the end of a level.
    void LevelEnded();
    // Prints the figures to stdout; `simulatedSeconds` is the game time the run covered.
    void Print(double simulatedSeconds) const;

    size_t frames() const { return frameMs_.size(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
    std::vector<double> frameMs_;
    std::vector<long> rssPerLevelKb_;
};
