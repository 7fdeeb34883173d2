#pragma once
// One frame, in this order (RunFrame lists the same phases, and nothing else orders them):
//   1. platform events           (attached systems: the backend's event reader, a test's
//                                  scripted pointer)
//   2. physics steps             (0.02 s each, as many as the accumulated game time allows;
//                                  each: components' FixedUpdate, then the physics world's step)
//   3. UI event dispatch         (the ui event system)
//   4. per-frame callbacks       (components' Update)
//   5. step routines and delayed calls
//   6. tweens, then animators, then attached systems (the ad bindings)
//   7. late callbacks            (components' LateUpdate)
//   8. rendering                 (debug draw pass, cameras, then the canvas pass)
//   9. end of frame              (present, the audio output's frame, then destroyed objects go away)
#include "engine/core/EngineContext.h"

namespace engine {

class FrameLoop {
  public:
    explicit FrameLoop(EngineContext& ctx) : ctx_(ctx) {}

    // Runs one frame whose real duration was `realDeltaTime` seconds. `realtimeSinceStartup`
    // is the wall clock for windowed runs; when negative it advances by the frame's duration.
    void RunFrame(float realDeltaTime, double realtimeSinceStartup = -1);
    // Headless driver: `frames` frames of a fixed duration.
    void RunFrames(int frames, float frameTime = 1.0f / 60.0f);
    // Runs frames until `seconds` of game time have passed (at least one frame).
    void RunSeconds(float seconds, float frameTime = 1.0f / 60.0f);

    EngineContext& context() { return ctx_; }
    int physicsStepsLastFrame() const { return stepsLastFrame_; }

  private:
    EngineContext& ctx_;
    double accumulator_ = 0;
    int stepsLastFrame_ = 0;
};

}  // namespace engine
