#pragma once
// Smooths the frame time every frame and, on request, measures the frame time over a number of
// frames and lowers the render resolution in proportion when frames are too slow, never below
// 432 pixels on the short side. Whoever owns one calls Update once per frame.
#include <climits>

namespace Marlow {

class FrameRateWatcher {
  public:
    static constexpr float frameTimeK = 0.05f;
    static constexpr int minimumSize = 432;

    // Records the current screen size as the original one.
    FrameRateWatcher();

    void Update();
    // Clears the measurement; the resolution is set automatically after that many frames.
    void PrepareSetResolution(int autoExecutionFrameTimer = INT_MAX);
    void ExecuteSetResolution();
    void SetMinimumResolution();
    void RestoreResolution();

    float frameTime() const { return _frameTime; }
    float clampedFrameTime() const { return _clampedFrameTime; }

    float logDeltaTimeSum = 0;
    float deltaTimeFrames = 0;
    int originalWidth = 0;
    int originalHeight = 0;
    int setResolutionFrameTimer = 0;

  private:
    void UpdateSetResolution(float dt);

    float _frameTime = 0;
    float _clampedFrameTime = 0;
};

}  // namespace Marlow
