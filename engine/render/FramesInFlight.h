#pragma once
// Keeps the CPU at most a set number of frames ahead of the GL driver's own work. A window's
// swap holds the game back on its own; a headless device never swaps, and Mesa's software
// rasteriser then queues frame after frame for its raster thread, keeping each queued frame's
// command bins until that slot is reused. How far the game ran ahead decided how much memory
// the driver held, and that peak crept up over a long run. A fence at the end of each frame,
// waited for `maxAhead` frames later, bounds it.
//
//   FramesInFlight queue{1};
//   ... draw the frame ...
//   queue.EndFrame();   // returns once the frame before this one is drawn
#include <deque>

namespace engine {

class FramesInFlight {
  public:
    explicit FramesInFlight(int maxAhead = 1) : maxAhead_(maxAhead < 0 ? 0 : maxAhead) {}
    ~FramesInFlight();
    FramesInFlight(const FramesInFlight&) = delete;
    FramesInFlight& operator=(const FramesInFlight&) = delete;

    // Marks the end of the frame's GL work and waits until no more than maxAhead frames are
    // still being drawn. Needs the context current.
    void EndFrame();

    int maxAhead() const { return maxAhead_; }
    // Frames handed to the driver that may still be drawing.
    int pending() const { return static_cast<int>(fences_.size()); }
    // Waits that ended without the driver reporting the frame done (a failed wait or a
    // lost context): such a frame is given up rather than waited for again.
    int failedWaits() const { return failedWaits_; }

  private:
    void WaitOldest();

    int maxAhead_;
    int failedWaits_ = 0;
    int generation_ = 0;        // the GL context the fences belong to
    std::deque<void*> fences_;  // GLsync handles, oldest first
};

}  // namespace engine
