#pragma once
// The --screenshot pictures: one of the play field every 5 seconds of a level (the first after
// 2 seconds) and one of each result list once it has been up for 0.9 s, written as
// DIR/play-NNN.png and DIR/result-NNN.png with one running number.
//
//   Screenshots shots{dir};
//   bool draw = shots.BeginFrame(game, ctx.time.time);   // before the frame
//   loop.RunFrame(...);
//   shots.EndFrame(ctx.render(), ctx.time.time);          // after it
#include <string>

namespace engine {
class RenderSystem;
}  // namespace engine
class IGameStatus;

class Screenshots {
  public:
    // An empty folder takes no pictures.
    explicit Screenshots(std::string dir) : dir_(std::move(dir)) {}
    bool enabled() const { return !dir_.empty(); }

    // Before a frame, at game time `time`: whether this frame is to be kept (a headless run
    // then draws its screen).
    bool BeginFrame(const IGameStatus& game, double time);
    // After the frame: writes the picture when one was due; errors go to the log.
    void EndFrame(engine::RenderSystem& render, double time);
    // Pictures that could not be written (the run then ends with a failure code).
    int failures() const { return failures_; }

  private:
    std::string dir_;
    bool due_ = false;
    bool resultShown_ = false;   // as seen before the frame
    double resultShownAt_ = -1;  // game time the list was first seen after a frame
    bool resultShot_ = false;
    double nextShotAt_ = 2;
    int index_ = 0;
    int failures_ = 0;
};
