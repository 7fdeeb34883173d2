// The web backend: Emscripten's html5.h on the page's canvas, with a WebGL 2 context. The scene
// renders into the screen target at the render resolution, which Present scales up to the
// canvas; the browser shows the canvas when the frame callback returns.
//
// Input: the first finger on the canvas is pointer 0 (further fingers are ignored until it
// lifts; a cancelled touch becomes a Cancel), the mouse's left button is pointer -1. Browser
// callbacks come between frames: they are queued here and handed to PointerQueue in the
// platform-event phase, in render-resolution pixels with the origin at the bottom left.
//
// Size: the canvas's pixels follow its CSS size times the device pixel ratio, capped so that
// the shorter side stays near the 1080 px the game is tuned for. Page hidden: the app is told
// it is paused, frames stop and the clock stands still, so nothing catches up on return.
// A lost WebGL context stops the frames and is reported on the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Backend.h"
#include "engine/platform/PointerQueue.h"
#include "engine/platform/WebCanvasSize.h"
#include "engine/render/Gl.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kTouchPointer = 0;
constexpr int kMousePointer = -1;

struct WebState {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
    bool quit = false;
    bool focus = true;
    bool hidden = false;
    bool contextLost = false;
    bool sizeDirty = true;
    int canvasWidth = 1, canvasHeight = 1;  // pixels
    double cssWidth = 1, cssHeight = 1;     // CSS px
    double cssLeft = 0, cssTop = 0;         // the canvas's offset in the page

    // Pointer events in CSS px from the canvas's top left, until the next platform phase.
    struct Pending {
        PointerInput::Type type;
        int pointerId;
        double x, y;
    };
    std::vector<Pending> pending;
    bool mouseDown = false;
    long touchId = -1;  // the identifier of the finger that is the pointer, or -1

    // Wall clock without the time the page was hidden.
    double startMs = emscripten_get_now();
    double hiddenMs = 0;      // total hidden time
    double hiddenSince = -1;  // when the page was hidden, while it is

    double clockSeconds() const {
        double now = hiddenSince >= 0 ? hiddenSince : emscripten_get_now();
        return (now - startMs - hiddenMs) / 1000.0;
    }
    void Queue(PointerInput::Type t, int id, double clientX, double clientY) {
        pending.push_back({t, id, clientX - cssLeft, clientY - cssTop});
    }
    // Ends the pointers that are down (focus lost, page hidden).
    void CancelPointers() {
        if (mouseDown) pending.push_back({PointerInput::Type::Cancel, kMousePointer, 0, 0});
        if (touchId >= 0) pending.push_back({PointerInput::Type::Cancel, kTouchPointer, 0, 0});
        mouseDown = false;
        touchId = -1;
    }
    void MeasureCanvas() {
        double w = 0, h = 0;
        emscripten_get_element_css_size(kCanvas, &w, &h);
        cssWidth = std::max(1.0, w);
        cssHeight = std::max(1.0, h);
        cssLeft = EM_ASM_DOUBLE(
            {
                var c = document.querySelector(UTF8ToString($0));
                return c ? c.getBoundingClientRect().left : 0;
            },
            kCanvas);
        cssTop = EM_ASM_DOUBLE(
            {
                var c = document.querySelector(UTF8ToString($0));
                return c ? c.getBoundingClientRect().top : 0;
            },
            kCanvas);
        CanvasPixels px = CanvasPixelSize(cssWidth, cssHeight, emscripten_get_device_pixel_ratio());
        canvasWidth = px.width;
        canvasHeight = px.height;
        emscripten_set_canvas_element_size(kCanvas, canvasWidth, canvasHeight);
    }
};

// Tells the page; the page shows the message and a way to reload.
void ReportOnPage(const char* what) {
    EM_ASM(
        {
            if (Module.onPlatformProblem) Module.onPlatformProblem(UTF8ToString($0));
        },
        what);
}

void NotifyPause(bool paused) {
    if (EngineContext::HasCurrent() && Ctx().hasSystems()) Ctx().appEvents().NotifyPause(paused);
}

// Browser callbacks. They only record what happened; the frame reads it.

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto& s = *static_cast<WebState*>(user);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (s.mouseDown) return EM_TRUE;
            s.mouseDown = true;
            s.Queue(PointerInput::Type::Down, kMousePointer, e->clientX, e->clientY);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (!s.mouseDown) return EM_FALSE;
            s.Queue(PointerInput::Type::Move, kMousePointer, e->clientX, e->clientY);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (!s.mouseDown) return EM_FALSE;
            s.mouseDown = false;
            s.Queue(PointerInput::Type::Up, kMousePointer, e->clientX, e->clientY);
            return EM_TRUE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto& s = *static_cast<WebState*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (s.touchId >= 0) continue;  // a further finger: ignored until the pointer lifts
            s.touchId = t.identifier;
            s.Queue(PointerInput::Type::Down, kTouchPointer, t.clientX, t.clientY);
            continue;
        }
        if (t.identifier != s.touchId) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            s.Queue(PointerInput::Type::Move, kTouchPointer, t.clientX, t.clientY);
        } else {
            s.touchId = -1;
            auto kind =
                type == EMSCRIPTEN_EVENT_TOUCHEND ? PointerInput::Type::Up : PointerInput::Type::Cancel;
            s.Queue(kind, kTouchPointer, t.clientX, t.clientY);
        }
    }
    // No page scroll, zoom or emulated mouse events; a cancel cannot be prevented (and the
    // browser complains on the console when asked to).
    return type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    static_cast<WebState*>(user)->sizeDirty = true;
    return EM_FALSE;
}

EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void* user) {
    static_cast<WebState*>(user)->sizeDirty = true;
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
    auto& s = *static_cast<WebState*>(user);
    s.focus = type == EMSCRIPTEN_EVENT_FOCUS;
    if (!s.focus) s.CancelPointers();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto& s = *static_cast<WebState*>(user);
    bool hidden = e->hidden != 0;
    if (hidden == s.hidden) return EM_FALSE;
    s.hidden = hidden;
    if (hidden) {
        s.hiddenSince = emscripten_get_now();
        s.CancelPointers();
    } else {
        s.hiddenMs += emscripten_get_now() - s.hiddenSince;
        s.hiddenSince = -1;
        s.sizeDirty = true;  // the device may have turned meanwhile
    }
    // At once, not at the next frame: a hidden page may never get another one.
    NotifyPause(hidden);
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void* user) {
    auto& s = *static_cast<WebState*>(user);
    s.contextLost = true;
    ReportOnPage("webgl-context-lost");
    return EM_TRUE;
}

// Hands the queued browser events to the engine during the platform-event phase.
class WebEvents final : public EngineSystem {
  public:
    explicit WebEvents(WebState& s) : s_(s) {}

    void PollEvents() override {
        EngineContext& ctx = Ctx();
        if (s_.sizeDirty) {
            s_.sizeDirty = false;
            int w = s_.canvasWidth, h = s_.canvasHeight;
            s_.MeasureCanvas();
            if (w != s_.canvasWidth || h != s_.canvasHeight)
                ctx.screen.SetWindowSize(s_.canvasWidth, s_.canvasHeight);
        }
        if (s_.pending.empty()) return;
        const Screen& screen = ctx.screen;
        auto& queue = ctx.input();
        for (const auto& p : s_.pending) {
            Vector2 pos{float(p.x / s_.cssWidth * screen.width),
                        float((1.0 - p.y / s_.cssHeight) * screen.height)};
            queue.Push({p.type, p.pointerId, pos});
        }
        s_.pending.clear();
    }

  private:
    WebState& s_;
};

class WebBackend final : public Backend {
  public:
    explicit WebBackend(std::unique_ptr<WebState> s) : s_(std::move(s)) {
        WebState* u = s_.get();
        emscripten_set_mousedown_callback(kCanvas, u, EM_TRUE, OnMouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, OnMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, OnMouse);
        emscripten_set_touchstart_callback(kCanvas, u, EM_TRUE, OnTouch);
        emscripten_set_touchmove_callback(kCanvas, u, EM_TRUE, OnTouch);
        emscripten_set_touchend_callback(kCanvas, u, EM_TRUE, OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, u, EM_TRUE, OnTouch);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, OnResize);
        emscripten_set_orientationchange_callback(u, EM_TRUE, OnOrientation);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, OnFocus);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, u, EM_TRUE, OnFocus);
        emscripten_set_visibilitychange_callback(u, EM_TRUE, OnVisibility);
        emscripten_set_webglcontextlost_callback(kCanvas, u, EM_TRUE, OnContextLost);
        s_->hidden = EM_ASM_INT({ return document.hidden ? 1 : 0; }) != 0;
        if (s_->hidden) s_->hiddenSince = emscripten_get_now();
    }
    ~WebBackend() override {
        emscripten_html5_remove_all_event_listeners();
        if (s_->gl) emscripten_webgl_destroy_context(s_->gl);
    }

    bool Install(EngineContext& ctx) override {
        if (!s_->gl || s_->contextLost) return false;
        s_->MeasureCanvas();
        s_->sizeDirty = false;
        ctx.screen.windowWidth = s_->canvasWidth;
        ctx.screen.windowHeight = s_->canvasHeight;
        ctx.screen.SetResolution(s_->canvasWidth, s_->canvasHeight, true);
        WebState* state = s_.get();
        if (!ctx.hasGraphicsDevice())
            ctx.CreateGraphicsDevice("web", [state](GlDevice& dev) { Present(*state, dev); });
        ctx.Attach(std::make_unique<WebEvents>(*s_));
        ctx.audio().SetOutput(MakeWebAudioOutput(), ctx.log);
        return true;
    }
    bool quitRequested() const override { return s_->quit; }
    void RequestQuit() override { s_->quit = true; }
    double wallClockSeconds() const override { return s_->clockSeconds(); }
    bool isHeadless() const override { return false; }
    bool hasFocus() const override { return s_->focus && !s_->hidden; }
    bool isPaused() const override { return s_->hidden || s_->contextLost; }

    static void Present(WebState& s, GlDevice& dev) {
        if (s.contextLost) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, dev.screenFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        int w = s.canvasWidth, h = s.canvasHeight;
        glBlitFramebuffer(0, 0, dev.screenWidth(), dev.screenHeight(), 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          w == dev.screenWidth() && h == dev.screenHeight() ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, dev.screenFramebuffer());
        // The browser presents the canvas when the frame callback returns.
    }

  private:
    std::unique_ptr<WebState> s_;
};

}  // namespace

std::unique_ptr<Backend> Backend::CreateWeb() {
    auto s = std::make_unique<WebState>();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;  // the scene draws into its own targets and is blitted here
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attrs.enableExtensionsByDefault = EM_TRUE;  // the float colour buffers of the paint layers
    s->gl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (s->gl <= 0) {
        std::fprintf(stderr, "[Web] no WebGL 2 context on %s (error %d)\n", kCanvas, int(s->gl));
        ReportOnPage("no-webgl2");
        return nullptr;
    }
    emscripten_webgl_make_context_current(s->gl);
    gl::OnContextCreated();
    return std::make_unique<WebBackend>(std::move(s));
}

}  // namespace engine
