#pragma once
// The --benchmark figures of a whole run: simulated seconds per wall second; percentiles of the
// work time (a frame without the backend's pacing wait, which holds a window to its target
// frame rate) and, apart, of the interval from one frame's start to the next (what a player
// sees); the CPU time of the whole process per simulated second (raster threads included: far
// less moved by other load on the machine than the speed); the frame cost at the start and at the end of each
// level of play, which stays flat unless something piles up; peak resident memory, and resident memory after
// the first, the tenth and the last level. Frames are timed by the caller around the frame loop alone. The
// run's frame times go into fixed histograms, so memory does not grow with the run's length.
//
// Beside the work time, each level's start and end are also compared by the main thread's own
// CPU time. The work time includes waiting for the graphics driver: with Mesa's software
// rasteriser that is its raster threads drawing the paint, which grows with the painted area
// per frame. The CPU time leaves that wait out (and any time the thread was not running), so
// it is the frame's own work, which is what a device with a graphics processor spends.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/FrameTimeHistogram.h"

class BenchmarkReport {
  public:
    // Starts the wall clock and the CPU count.
    void Start() {
        start_ = Clock::now();
        startCpuSeconds_ = ProcessCpuSeconds();
    }
    // workMs: the frame minus its pacing wait; cpuMs: the main thread's CPU time in that frame
    // (negative where the platform cannot tell); playing: it belongs to a level being played.
    void AddFrame(double workMs, double cpuMs, bool playing);
    // Notes the resident memory at the end of a level.
    void LevelEnded();
    // Prints the figures to stdout; `simulatedSeconds` is the game time the run covered.
    void Print(double simulatedSeconds) const;

    uint64_t frames() const { return frameMs_.count(); }

    // A level's frame cost: median work times over its first and its last kWindowSeconds of play,
    // and the same medians of the main thread's CPU time (negative when not measured).
    struct LevelCost {
        double seconds = 0;
        double startMs = 0, endMs = 0;
        double startCpuMs = -1, endCpuMs = -1;
    };
    const std::vector<LevelCost>& levelCosts() const { return levelCosts_; }
    static constexpr double kWindowSeconds = 10;

    // "benchmark: resident memory after level 1: X MiB, after level 10: …, after level N: …" for
    // a run of `levels` levels (empty when none ended).
    static std::string ResidentMemoryLine(int levels, long firstKb, long tenthKb, long lastKb);

    // The calling thread's CPU time in milliseconds, or a negative value where it cannot be read.
    static double ThreadCpuMs();
    // The CPU time of the whole process (every thread, user and system) in seconds, or a
    // negative value where it cannot be read.
    static double ProcessCpuSeconds();
    // The most the process has been resident, in KiB: the largest of the kernel's high-water
    // mark, the resident memory sampled every kRssSampleFrames frames and at each level's end,
    // and the resident memory now.
    long PeakRssKb() const;
    static constexpr uint64_t kRssSampleFrames = 60;

  private:
    using Clock = std::chrono::steady_clock;
    void CloseLevel();

    Clock::time_point start_ = Clock::now();
    double startCpuSeconds_ = 0;
    Clock::time_point lastFrame_;
    Marlow::FrameTimeHistogram frameMs_;     // work times
    Marlow::FrameTimeHistogram intervalMs_;  // frame start to frame start
    std::vector<double> levelMs_;            // the work times of the level being played (at most an hour's)
    std::vector<double> levelCpuMs_;         // and its frames' CPU times, while every frame has one
    std::vector<LevelCost> levelCosts_;      // 40 bytes a level: 4 MB after 100,000 levels
    int levels_ = 0;
    long peakRssKb_ = 0;
    long rssAfterFirstKb_ = 0, rssAfterTenthKb_ = 0, rssAfterLastKb_ = 0;
};
