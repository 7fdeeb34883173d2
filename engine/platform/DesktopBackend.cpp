// The desktop backend: an SDL2 window with a GL ES 3 context. The scene renders into the
// screen target at the render resolution, which Present scales up to the window and swaps.
// The mouse (pointer -1) and every touch (its finger id) become pointers in PointerQueue, in
// render-resolution pixels with the origin at the bottom left. Tab, the arrows, Enter, Space and
// Escape go to the key queue for the UI. Escape (unless the UI has taken it), the Back key and Ctrl+Q
// end the game like closing the window; a window destroyed from outside ends it too, quietly.
#include <EGL/egl.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Backend.h"
#include "engine/platform/KeyQueue.h"
#include "engine/platform/LeakCheckSupport.h"
#include "engine/platform/PointerQueue.h"
#include "engine/platform/RasterThreads.h"
#include "engine/platform/X11WindowGuard.h"
#include "engine/render/Gl.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// Raster threads of Mesa's software rasteriser for a window: the fewest that keep the work time's
// p99 under 8 ms, twice the cores the process may run on and at most 4. A window's frame is mostly
// raster work that the main thread waits for, next to the X server's own; on 2 cores a six-player
// frame at 540 x 960 measured work time p50 5.2-5.8 ms and p99 6.0-7.1 ms with 4 threads against
// p50 6.6-7.6 ms with 2 (and 7-8 ms with 1). More threads than 4 bought little: 16 on 15 cores
// cost 60 % more CPU for 0.9 ms less p50. Nothing drawn depends on it. A user's own
// LP_NUM_THREADS is kept. True when this set it.
bool ChooseRasterThreads() {
    return SuggestRasterThreads(std::clamp(2 * UsableCores(), 1, 4));
}

struct DesktopState {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool quit = false;
    bool windowLost = false;  // destroyed by someone else: nothing may be drawn or swapped
    bool fullScreen = false;
    bool focus = true;
    bool paused = false;  // minimised or sent to the background
    bool mouseDown = false;
    int targetFps = 60;
    double lastWait = 0;  // seconds the last present slept to hold targetFps
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point nextFrame = std::chrono::steady_clock::now();
};

// Reads SDL events during the platform-event phase of the frame.
class DesktopEvents final : public EngineSystem {
  public:
    explicit DesktopEvents(std::shared_ptr<DesktopState> s) : s_(std::move(s)) {}

    void PollEvents() override {
        if (!s_->window) return;
        EngineContext& ctx = Ctx();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    s_->quit = true;
                    break;
                case SDL_SYSWMEVENT:
                    if (X11WindowGuard::IsDestroyEvent(e.syswm.msg)) LoseWindow();
                    break;
                case SDL_KEYDOWN:
                    PushKey(ctx, e.key.keysym);
                    if (IsQuitKey(e.key.keysym) &&
                        !(e.key.keysym.sym == SDLK_ESCAPE && ctx.keys().escapeTaken))
                        s_->quit = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        e.window.event == SDL_WINDOWEVENT_RESIZED) {
                        ctx.screen.SetWindowSize(e.window.data1, e.window.data2);
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        s_->focus = true;
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        s_->focus = false;
                        CancelMouse();
                    } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                        s_->quit = true;
                    } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                        SetPaused(true);
                    } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                        SetPaused(false);
                    }
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    SetPaused(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    SetPaused(false);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    s_->mouseDown = true;
                    Push(PointerInput::Type::Down, -1, MousePos(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID || !s_->mouseDown) break;
                    Push(PointerInput::Type::Move, -1, MousePos(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                        !s_->mouseDown)
                        break;
                    s_->mouseDown = false;
                    Push(PointerInput::Type::Up, -1, MousePos(e.button.x, e.button.y));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    auto type = e.type == SDL_FINGERDOWN ? PointerInput::Type::Down
                                : e.type == SDL_FINGERUP ? PointerInput::Type::Up
                                                         : PointerInput::Type::Move;
                    // Finger coordinates are 0..1 of the window, top-left origin.
                    Vector2 p{e.tfinger.x * ctx.screen.width, (1.0f - e.tfinger.y) * ctx.screen.height};
                    Push(type, static_cast<int>(e.tfinger.fingerId & 0x7fffffff), p);
                    break;
                }
                default:
                    break;
            }
        }
        if (X11WindowGuard::windowLost()) LoseWindow();
    }

    // The keys the UI answers to go to the key queue.
    static void PushKey(EngineContext& ctx, const SDL_Keysym& k) {
        Key key;
        switch (k.sym) {
            case SDLK_TAB:
                key = Key::Tab;
                break;
            case SDLK_UP:
                key = Key::Up;
                break;
            case SDLK_DOWN:
                key = Key::Down;
                break;
            case SDLK_LEFT:
                key = Key::Left;
                break;
            case SDLK_RIGHT:
                key = Key::Right;
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                key = Key::Enter;
                break;
            case SDLK_SPACE:
                key = Key::Space;
                break;
            case SDLK_ESCAPE:
                key = Key::Escape;
                break;
            default:
                return;
        }
        ctx.keys().Push({key, (k.mod & KMOD_SHIFT) != 0});
    }

    static bool IsQuitKey(const SDL_Keysym& k) {
        if (k.sym == SDLK_ESCAPE || k.sym == SDLK_AC_BACK) return true;
        return k.sym == SDLK_q && (k.mod & KMOD_CTRL) != 0;
    }

  private:
    Vector2 MousePos(int x, int y) const {
        const Screen& s = Ctx().screen;
        int ww = 1, wh = 1;
        SDL_GetWindowSize(s_->window, &ww, &wh);
        return {(x + 0.5f) * s.width / float(ww), (wh - y - 0.5f) * s.height / float(wh)};
    }
    void Push(PointerInput::Type t, int id, Vector2 p) { Ctx().input().Push({t, id, p}); }
    void LoseWindow() {
        if (!s_->windowLost) std::fprintf(stderr, "[Desktop] the window was destroyed; ending\n");
        s_->windowLost = true;
        s_->quit = true;
    }
    // Tells the app's components once per change of the pause state.
    void SetPaused(bool paused) {
        if (s_->paused == paused) return;
        s_->paused = paused;
        Ctx().appEvents().NotifyPause(paused);
    }

    void CancelMouse() {
        if (!s_->mouseDown) return;
        s_->mouseDown = false;
        Push(PointerInput::Type::Cancel, -1, {});
    }
    std::shared_ptr<DesktopState> s_;
};

class DesktopBackend final : public Backend {
  public:
    explicit DesktopBackend(std::shared_ptr<DesktopState> s) : s_(std::move(s)) {}
    ~DesktopBackend() override {
        if (s_->gl) SDL_GL_DeleteContext(s_->gl);
        if (s_->window) SDL_DestroyWindow(s_->window);
        X11WindowGuard::Flush();
        s_->gl = nullptr;
        s_->window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        X11WindowGuard::Release();  // after the display is closed: its last errors are in
    }

    bool Install(EngineContext& ctx) override {
        if (!s_->window) return false;
        int w = 1, h = 1;
        SDL_GetWindowSize(s_->window, &w, &h);
        ctx.screen.windowWidth = w;
        ctx.screen.windowHeight = h;
        ctx.screen.SetResolution(w, h, s_->fullScreen);
        auto state = s_;
        if (!ctx.hasGraphicsDevice())
            ctx.CreateGraphicsDevice("desktop", [state](GlDevice& dev) { Present(*state, dev); });
        ctx.Attach(std::make_unique<DesktopEvents>(s_));
        ctx.audio().SetOutput(MakeSdlAudioOutput(), ctx.log);
        return true;
    }
    bool quitRequested() const override { return s_->quit; }
    void RequestQuit() override { s_->quit = true; }
    double wallClockSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_->start).count();
    }
    bool isHeadless() const override { return false; }
    void SetTargetFrameRate(int fps) override { s_->targetFps = fps; }
    double lastPacingWaitSeconds() const override { return s_->lastWait; }
    bool hasFocus() const override { return s_->focus; }
    bool isFullScreen() const override { return s_->fullScreen; }

    static void Present(DesktopState& s, GlDevice& dev) {
        if (!s.window || s.windowLost) return;
        int dw = 1, dh = 1;
        SDL_GL_GetDrawableSize(s.window, &dw, &dh);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, dev.screenFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, dev.screenWidth(), dev.screenHeight(), 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                          dw == dev.screenWidth() && dh == dev.screenHeight() ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(s.window);
        glBindFramebuffer(GL_FRAMEBUFFER, dev.screenFramebuffer());
        if (s.targetFps > 0) {
            auto now = std::chrono::steady_clock::now();
            auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(1.0 / s.targetFps));
            s.nextFrame += period;
            if (s.nextFrame < now - period) s.nextFrame = now;  // fell behind: do not rush to catch up
            s.lastWait = 0;
            if (s.nextFrame > now) {
                std::this_thread::sleep_until(s.nextFrame);
                s.lastWait = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
            }
        } else {
            s.lastWait = 0;
        }
    }

  private:
    std::shared_ptr<DesktopState> s_;
};

// Starts SDL's video and opens the window with a current GL ES 3 context, through EGL or (on
// X11) GLX; a full-screen window is made at the desktop's size, which `w` and `h` then hold.
// False with the reason in `why`, and SDL's video stopped again.
bool OpenWindow(DesktopState& s, const std::string& title, int& w, int& h, bool fullscreen, bool egl,
                std::string& why) {
    // SDL's X11 video reads this when it starts; the user's own environment variable wins.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, egl ? "1" : "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("no display: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) {
        // Made at the desktop's size as well, so that a window manager that is slow to honour
        // (or ignores) the full-screen state still shows the whole picture on the whole screen.
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            w = desktop.w;
            h = desktop.h;
        }
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s.window) {
        why = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    s.gl = SDL_GL_CreateContext(s.window);
    if (!s.gl || SDL_GL_MakeCurrent(s.window, s.gl) != 0) {
        why = std::string("no GL ES 3 context: ") + SDL_GetError();
    } else {
        const std::string version = GlDevice::VersionString();
        if (version.rfind("OpenGL ES 3", 0) == 0) return true;
        why = "the GL context is not GL ES 3: " + version;
    }
    if (s.gl) SDL_GL_DeleteContext(s.gl);
    SDL_DestroyWindow(s.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    s.gl = nullptr;
    s.window = nullptr;
    return false;
}

}  // namespace

std::unique_ptr<Backend> Backend::CreateDesktop(int w, int h, bool fullscreen, const std::string& title) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const bool chosen = ChooseRasterThreads();  // read when the GL driver makes its screen
    auto s = std::make_shared<DesktopState>();
    // GLX first: with Mesa's software rasteriser on an X server its swap hands the picture over
    // through shared memory, where EGL's sends it down the socket; on Xvfb with 2 cores that was
    // about 1 ms of every frame (0.2 ms against 1.2 ms for a 540 x 960 window). A thread that
    // already holds an EGL context (the headless device) stays with EGL: the GL dispatch takes
    // one of the two interfaces a thread, and a GLX context would fail to become current.
    std::string glxFault = "not tried: an EGL context is current", eglFault;
    const bool eglCurrent = eglGetCurrentContext() != EGL_NO_CONTEXT;
    if ((eglCurrent || !OpenWindow(*s, title, w, h, fullscreen, /*egl=*/false, glxFault)) &&
        !OpenWindow(*s, title, w, h, fullscreen, /*egl=*/true, eglFault)) {
        std::fprintf(stderr, "[Desktop] %s (GLX: %s)\n", eglFault.c_str(), glxFault.c_str());
        if (chosen) unsetenv("LP_NUM_THREADS");  // a headless device made next chooses its own
        return nullptr;
    }
    KeepGlDriverLoadedForLeakChecks();
    X11WindowGuard::Watch(s->window);
    if (fullscreen) {
        if (SDL_SetWindowFullscreen(s->window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            std::fprintf(stderr, "[Desktop] full screen refused: %s\n", SDL_GetError());
        // The window manager answers in its own time: give it half a second to reach the
        // desktop's size, so that the first frames are drawn at it (later changes still follow).
        for (int i = 0; i < 50; ++i) {
            SDL_PumpEvents();
            int ww = 0, wh = 0;
            SDL_GetWindowSize(s->window, &ww, &wh);
            if (ww == w && wh == h) break;
            SDL_Delay(10);
        }
    }
    s->fullScreen = (SDL_GetWindowFlags(s->window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_GL_SetSwapInterval(0);  // frame pacing is done in Present
    gl::OnContextCreated();
    return std::make_unique<DesktopBackend>(std::move(s));
}

}  // namespace engine
