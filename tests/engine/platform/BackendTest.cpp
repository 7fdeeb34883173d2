/*
 * Drives the platform backends end to end, once with no display and once through a real SDL
 * window. Each test creates a backend, installs it into an EngineContext and lets a FrameLoop run
 * frames, because a resolution set on the context's screen reaches the device only when a frame
 * runs. The windowed test then sends mouse events through SDL's own queue to the input queue, and
 * reads a rendered frame back from a PNG.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>

#include "engine/loop/FrameLoop.h"
#include "engine/platform/Backend.h"
#include "engine/platform/PointerQueue.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "support/TempFolder.h"

using namespace engine;

TEST(HeadlessBackendTest, InstallsTheDeviceAndSizesTheScreen) {
    auto backend = Backend::CreateHeadless(300, 200);
    ASSERT_NE(backend, nullptr);
    EngineContext ctx;
    ASSERT_TRUE(backend->Install(ctx));
    EXPECT_TRUE(backend->isHeadless());
    EXPECT_EQ(ctx.screen.width, 300);
    EXPECT_EQ(ctx.screen.height, 200);
    ASSERT_TRUE(ctx.hasGraphicsDevice());
    EXPECT_EQ(ctx.device().backendName(), "headless");
    EXPECT_NE(GlDevice::VersionString().find("OpenGL ES 3"), std::string::npos) << GlDevice::VersionString();
    FrameLoop loop{ctx};
    loop.RunFrames(2);
    EXPECT_EQ(ctx.device().screenWidth(), 300);
    // A new resolution resizes the screen target at the next frame.
    ctx.screen.SetResolution(150, 100, false);
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(ctx.device().screenWidth(), 150);
    EXPECT_FALSE(backend->quitRequested());
    backend->RequestQuit();
    EXPECT_TRUE(backend->quitRequested());
}

// Needs a display: run under `xvfb-run -a -s "-screen 0 1280x720x24" build/tests/engine_tests
// --gtest_filter='DesktopBackendTest.*'`. Skipped without one.
TEST(DesktopBackendTest, WindowDrawsTakesPointersAndSavesAScreenshot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    auto backend = Backend::CreateDesktop(320, 240, false, "render test");
    ASSERT_NE(backend, nullptr);
    {
        // The context and the loop live in this inner block so that they are destroyed while the
        // backend still exists; the backend is released only after it.
        EngineContext ctx;
        ctx.log.SetMuted(true);
        ASSERT_TRUE(backend->Install(ctx));
        EXPECT_FALSE(backend->isHeadless());
        EXPECT_EQ(ctx.screen.width, 320);
        // Render at half the window's resolution; Present scales up.
        ctx.screen.SetResolution(160, 120, false);
        auto* camObj = ctx.scene().CreateObject("Cam");
        auto* cam = camObj->AddComponent<Camera>();
        cam->backgroundColor = Color(1, 0, 0, 1);
        FrameLoop loop{ctx};
        loop.RunFrames(3);

        // A click at the window's top-left quarter arrives in resolution pixels, origin bottom left.
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 80;
        e.button.y = 60;
        e.button.which = 0;
        SDL_PushEvent(&e);
        // SDL_PushEvent copies the event, so the same struct can be reused: only the type changes,
        // and the release lands where the press did.
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        ctx.PollAttached();  // the platform-event phase alone: a whole frame hands them to the UI
        auto events = ctx.input().Drain();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].type, PointerInput::Type::Down);
        EXPECT_EQ(events[0].pointerId, -1);
        // Pixel centres are scaled: x is (80 + 0.5) * 160 / 320 = 40.25, and y is flipped first,
        // (240 - 60 - 0.5) * 120 / 240 = 89.75.
        EXPECT_NEAR(events[0].position.x, 40.25f, 0.5f);
        EXPECT_NEAR(events[0].position.y, 89.75f, 0.5f);
        EXPECT_EQ(events[1].type, PointerInput::Type::Up);

        const support::TempFolder dir("desktop-screenshot");
        std::string path = dir.File("screenshot.png");
        ASSERT_TRUE(Ctx().render().SaveScreenshot(path));
        int w = 0, h = 0, n = 0;
        // Asking for 4 channels forces RGBA whatever the PNG holds, so data[0] and data[1] are the
        // first pixel's red and green, here the camera's background.
        unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(w, 160);
        EXPECT_EQ(h, 120);
        EXPECT_EQ(data[0], 255);
        EXPECT_EQ(data[1], 0);
        stbi_image_free(data);
    }
    backend.reset();
}
