#pragma once
// Platform backends. Headless = EGL surfaceless on Mesa (llvmpipe): a real GL ES 3 device with
// no display, fixed frame time, pointer input pushed into Ctx().input() (tests script it).
// Desktop = an SDL2 window with a GL ES 3 context; the mouse and every touch become pointers.
// Web (Emscripten builds only) = a WebGL 2 context on the page's #canvas; the browser drives the
// frames.
//
//   auto backend = engine::Backend::CreateHeadless(540, 960);   // or CreateDesktop(...)
//   engine::EngineContext ctx{seed};
//   backend->Install(ctx);          // graphics device and render system, event reader; sets ctx.screen
//
// Keep the backend alive at least as long as the contexts it is installed in.
#include <memory>
#include <string>

#include "engine/core/EngineContext.h"

namespace engine {

class Backend {
  public:
    virtual ~Backend() = default;
    // Null (with the reason on stderr) when no headless GL device can be made.
    static std::unique_ptr<Backend> CreateHeadless(int w, int h);
    // Null (with the reason on stderr) when there is no display or no GL ES 3 context.
    static std::unique_ptr<Backend> CreateDesktop(int w, int h, bool fullscreen, const std::string& title);
    // Web builds only. Null (with the reason on stderr and on the page) without WebGL 2.
    static std::unique_ptr<Backend> CreateWeb();

    // Makes the context's graphics device and render system and attaches its event reader.
    virtual bool Install(EngineContext& ctx) = 0;
    // The window was closed (desktop) or Quit was asked for.
    virtual bool quitRequested() const = 0;
    virtual void RequestQuit() = 0;
    // Seconds since the backend was made, from a steady clock.
    virtual double wallClockSeconds() const = 0;
    virtual bool isHeadless() const = 0;
    // Windowed runs honour a target frame rate by waiting in the present; 0 or less = no wait.
    virtual void SetTargetFrameRate(int) {}
    // How long the last present waited to hold the target frame rate, in seconds (not work).
    virtual double lastPacingWaitSeconds() const { return 0; }
    // The window has focus (always true headless).
    virtual bool hasFocus() const { return true; }
    // The window covers the desktop (never headless).
    virtual bool isFullScreen() const { return false; }
    // The app is in the background (a hidden page) or cannot draw: frames are skipped, and
    // the wall clock stands still meanwhile.
    virtual bool isPaused() const { return false; }
};

}  // namespace engine
