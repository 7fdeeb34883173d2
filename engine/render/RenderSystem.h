#pragma once
// Draws the frame: every enabled camera in depth order (lower first; cameras with a target
// texture draw into it, the others into the screen target), then presents in EndFrame. Other
// systems that draw onto the screen (the UI) do so in their Render hook with a higher order,
// after RenderTexture::SetActive(nullptr).
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace engine {

class Camera;

class RenderSystem {
  public:
    RenderSystem();
    ~RenderSystem();

    // false: only cameras with a target texture draw; the screen is neither cleared nor drawn
    // and keeps the image of the last frame that drew it.
    void SetScreenDrawEnabled(bool enabled) { screenDraw_ = enabled; }
    bool screenDrawEnabled() const { return screenDraw_; }

    // Writes the screen as it was left by the last finished frame to a PNG file; with a region
    // (screen pixels, origin at the bottom left) only that part of it, clipped to the screen.
    bool SaveScreenshot(const std::string& pngPath, const Rect* region = nullptr);

    // Draws one camera now into its target.
    void RenderCamera(Camera& cam);

    void Render();
    void EndFrame();

    int framesRendered() const { return frames_; }
    int camerasDrawnLastFrame() const { return camerasLastFrame_; }
    int drawCallsLastFrame() const { return drawCalls_; }
    void CountDrawCall() { ++drawCalls_; }

    // The one directional light of the scene (towards the light) and the ambient term.
    Vector3 lightDirection{0.3f, 1.0f, -0.45f};
    Color lightColor{1, 1, 1, 1};
    Color ambientColor{0.45f, 0.45f, 0.5f, 1};

  private:
    // This frame's cameras in drawing order.
    void CollectCameras();
    // The first camera of the frame that draws onto the screen clears every pixel of it.
    bool FirstScreenCameraClearsIt() const;
    std::vector<Camera*> cameras_;
    bool screenDraw_ = true;
    int frames_ = 0;
    int camerasLastFrame_ = 0;
    int drawCalls_ = 0;
};

}  // namespace engine
