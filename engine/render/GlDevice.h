#pragma once
// The graphics device of a context: the GL context made current by a backend, and the screen
// target that cameras without a target texture and the UI draw into. The screen target has the
// render resolution (ctx.screen.width x height) with a depth buffer; it is resized when the
// resolution changes. Presenting hands it to the backend (the desktop window scales it up to
// the window and swaps; headless keeps it for screenshots).
#include <functional>
#include <string>

#include "engine/core/EngineContext.h"

namespace engine {

class GlDevice {
  public:
    using PresentFn = std::function<void(GlDevice&)>;
    explicit GlDevice(std::string backendName, PresentFn present = {});
    ~GlDevice();

    // Makes sure the screen target matches the render resolution and returns its framebuffer.
    unsigned screenFramebuffer();
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Hands the finished screen target to the backend.
    void Present();

    // The vertex array and buffer of the full-target quad that blits draw, made on first use
    // (again after the GL context is replaced) and released with the device.
    struct BlitQuad {
        unsigned vao = 0, vbo = 0;
    };
    const BlitQuad& blitQuad();

    const std::string& backendName() const { return backendName_; }
    // "OpenGL ES 3.2 Mesa ..." as the driver reports it.
    static std::string VersionString();

  private:
    void Recreate(int w, int h);
    void Release();

    std::string backendName_;
    PresentFn present_;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    BlitQuad quad_;
    int quadGeneration_ = -1;
};

}  // namespace engine
