#pragma once
// Paces game frames of a set length against the wall clock for a window or a browser that
// draws at its own rate: each call says how many game frames are due now (0 when the screen
// draws faster than the game steps, several when it draws slower), so that the game keeps to
// real time while every game frame stays the same length. Beyond `maxFramesPerCall` the game
// slows down instead of piling up frames it cannot catch up on.
#include <algorithm>
#include <functional>

class FramePacer {
  public:
    explicit FramePacer(int maxFramesPerCall = 4) : maxFrames_(maxFramesPerCall) {}

    // `now`: the wall clock in seconds; `frameLength(k)`: the length of the k-th frame from now
    // (0 for the next one). The first call after a Reset runs one frame.
    int FramesDue(double now, const std::function<double(int)>& frameLength) {
        if (last_ < 0) {
            last_ = now;
            owed_ = frameLength(0);
        } else {
            owed_ += std::max(0.0, now - last_);
            last_ = now;
        }
        int n = 0;
        // A tiny tolerance: 60 frames of 1/60 s in a second of wall clock are 60, not 59.
        while (n < maxFrames_ && owed_ + 1e-6 >= frameLength(n)) owed_ -= frameLength(n++);
        if (n == maxFrames_) owed_ = std::min(owed_, frameLength(n));
        if (owed_ < 0) owed_ = 0;
        return n;
    }
    // The wall clock stood still (a hidden page): nothing is owed for the time away.
    void Reset() { last_ = -1; }

  private:
    int maxFrames_;
    double last_ = -1;
    double owed_ = 0;
};
