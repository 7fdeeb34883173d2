// The desktop window's life: the keys and requests that end the game, a window destroyed by
// another X client, resizing, and full screen. Needs a display: ctest runs these under xvfb-run
// (the window_tests entry); skipped without one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

#include "X11Client.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Backend.h"
#include "engine/platform/KeyQueue.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

struct Window {
    std::unique_ptr<Backend> backend;
    std::unique_ptr<EngineContext> ctx;
    std::unique_ptr<FrameLoop> loop;

    explicit Window(int w = 320, int h = 240, bool fullscreen = false) {
        backend = Backend::CreateDesktop(w, h, fullscreen, "window test");
        if (!backend) return;
        ctx = std::make_unique<EngineContext>();
        ctx->log.SetMuted(true);
        if (!backend->Install(*ctx)) return;
        ctx->scene().CreateObject("Cam")->AddComponent<Camera>();
        loop = std::make_unique<FrameLoop>(*ctx);
        loop->RunFrames(2);
    }
    ~Window() {
        loop.reset();
        if (ctx) ctx->Shutdown();
        ctx.reset();
        backend.reset();
    }
    bool ok() const { return loop != nullptr; }
    // Runs frames until the backend asks to quit, at most `frames`.
    bool RunUntilQuit(int frames = 30) {
        for (int i = 0; i < frames && !backend->quitRequested(); ++i) loop->RunFrame(1.0f / 60);
        return backend->quitRequested();
    }
};

SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

}  // namespace

TEST(DesktopWindowTest, EscapeCtrlQAndClosingEndTheGame) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    struct Case {
        const char* what;
        std::function<SDL_Event()> event;
    };
    const Case cases[] = {
        {"Escape", [] { return KeyDown(SDLK_ESCAPE, KMOD_NONE); }},
        {"Ctrl+Q", [] { return KeyDown(SDLK_q, KMOD_LCTRL); }},
        {"the window's close button",
         [] {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_CLOSE;
             e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
             return e;
         }},
        {"a quit request",
         [] {
             SDL_Event e{};
             e.type = SDL_QUIT;
             return e;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window win;
        ASSERT_TRUE(win.ok());
        EXPECT_FALSE(win.RunUntilQuit(3));
        SDL_Event e = c.event();
        SDL_PushEvent(&e);
        EXPECT_TRUE(win.RunUntilQuit());
    }
    // A plain Q (no Ctrl) is only a key.
    Window win;
    ASSERT_TRUE(win.ok());
    SDL_Event q = KeyDown(SDLK_q, KMOD_NONE);
    SDL_PushEvent(&q);
    EXPECT_FALSE(win.RunUntilQuit(5));
}

// The keys the UI answers to reach the key queue in order, with Shift; other keys do not. While
// the UI has taken Escape (a panel is open) it closes the panel instead of ending the game.
TEST(DesktopWindowTest, UiKeysReachTheKeyQueueAndATakenEscapeDoesNotEndTheGame) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Window win;
    ASSERT_TRUE(win.ok());
    const SDL_Keycode typed[] = {SDLK_TAB,   SDLK_a,    SDLK_DOWN,  SDLK_RETURN,
                                 SDLK_SPACE, SDLK_LEFT, SDLK_RIGHT, SDLK_UP};
    for (SDL_Keycode k : typed) {
        SDL_Event e = KeyDown(k, k == SDLK_TAB ? KMOD_LSHIFT : KMOD_NONE);
        SDL_PushEvent(&e);
    }
    win.ctx->keys().escapeTaken = true;
    SDL_Event esc = KeyDown(SDLK_ESCAPE, KMOD_NONE);
    SDL_PushEvent(&esc);
    EXPECT_FALSE(win.RunUntilQuit(3)) << "a taken Escape ended the game";
    std::vector<KeyInput> keys;
    win.ctx->keys().DrainInto(keys);
    const engine::Key expected[] = {Key::Tab,  Key::Down,  Key::Enter, Key::Space,
                                    Key::Left, Key::Right, Key::Up,    Key::Escape};
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].key, expected[i]) << i;
        EXPECT_EQ(keys[i].shift, i == 0) << i;
    }
    // Given back, Escape ends the game again.
    win.ctx->keys().escapeTaken = false;
    SDL_PushEvent(&esc);
    EXPECT_TRUE(win.RunUntilQuit());
}

// Another client destroys the window (as a window manager's kill does): the game hears of it,
// stops drawing and ends; no X error ends the process (Xlib's default handler would exit(1)
// and take the test binary with it).
TEST(DesktopWindowTest, AWindowDestroyedFromOutsideEndsTheGameQuietly) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Window win;
    ASSERT_TRUE(win.ok());
    if (!DestroyFromAnotherClient(SDL_GL_GetCurrentWindow())) GTEST_SKIP() << "not an X11 window";
    EXPECT_TRUE(win.RunUntilQuit(120));
    // Frames after the loss draw nothing and raise nothing.
    for (int i = 0; i < 5; ++i) win.loop->RunFrame(1.0f / 60);
}

TEST(DesktopWindowTest, TheScreenFollowsAResizedWindow) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Window win(320, 240);
    ASSERT_TRUE(win.ok());
    EngineContext& ctx = *win.ctx;
    // Render at half the window's size: the share is kept when the window changes.
    ctx.screen.SetResolution(160, 120, false);
    win.loop->RunFrames(2);
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 600);
    for (int i = 0; i < 60 && ctx.screen.windowWidth != 400; ++i) {
        SDL_Delay(5);
        win.loop->RunFrame(1.0f / 60);
    }
    win.loop->RunFrame(1.0f / 60);
    EXPECT_EQ(ctx.screen.windowWidth, 400);
    EXPECT_EQ(ctx.screen.windowHeight, 600);
    EXPECT_EQ(ctx.screen.width, 200);
    EXPECT_EQ(ctx.screen.height, 300);
    EXPECT_EQ(ctx.device().screenWidth(), 200);
    EXPECT_EQ(ctx.device().screenHeight(), 300);
}

TEST(DesktopWindowTest, FullScreenCoversTheDesktop) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Window win(540, 960, true);
    ASSERT_TRUE(win.ok());
    EXPECT_TRUE(win.backend->isFullScreen());
    // The desktop as the same display connection sees it now.
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    for (int i = 0; i < 200 && win.ctx->screen.windowWidth != desktop.w; ++i) {
        SDL_Delay(5);
        win.loop->RunFrame(1.0f / 60);
    }
    EXPECT_EQ(win.ctx->screen.windowWidth, desktop.w);
    EXPECT_EQ(win.ctx->screen.windowHeight, desktop.h);
    EXPECT_EQ(win.ctx->screen.width, desktop.w);
    Window windowed;
    ASSERT_TRUE(windowed.ok());
    EXPECT_FALSE(windowed.backend->isFullScreen());
}
