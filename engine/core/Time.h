#pragma once
// The frame loop's clocks. Game time is scaled by timeScale and each frame's step is capped at
// maximumDeltaTime; unscaled time is neither. Headless runs feed a fixed step and never read the
// wall clock, so realtimeSinceStartup is simulated there too.
#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0;           // this frame's game-time step (scaled, capped)
    float unscaledDeltaTime = 0;   // this frame's real step
    float fixedDeltaTime = 0.02f;  // one physics step
    double time = 0;               // game time since start
    double unscaledTime = 0;       // unscaled time since start
    double fixedTime = 0;          // game time of the last physics step
    double realtimeSinceStartup = 0;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;    // frames begun so far; the current frame's number
    bool inFixedStep = false;  // true while physics-step callbacks run
    int targetFrameRate = -1;  // honoured by windowed backends; -1: as fast as vsync allows

    // The step that per-frame code should use: the physics step inside physics callbacks,
    // the frame step otherwise.
    float currentDeltaTime() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace engine
