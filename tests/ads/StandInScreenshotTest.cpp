// The stand-in's banner and interstitial on the real GL device (headless), read back from
// screenshots written into a folder of the test's own.
#include <gtest/gtest.h>
#include <stb_image.h>

#include "TestEnv.h"
#include "ads/AdManager.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "support/TempFolder.h"

namespace {

struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    bool Load(const std::string& path) {
        int n = 0;
        unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!p) return false;
        rgba.assign(p, p + w * h * 4);
        stbi_image_free(p);
        return true;
    }
    // Pixel at (x, y) with y from the bottom, as 0..255 channels.
    std::array<int, 3> At(int x, int y) const {
        const unsigned char* p = &rgba[((h - 1 - y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

void ExpectColour(const Png& png, int x, int y, engine::Color c) {
    auto px = png.At(x, y);
    EXPECT_NEAR(px[0], c.r * 255, 3) << x << "," << y;
    EXPECT_NEAR(px[1], c.g * 255, 3) << x << "," << y;
    EXPECT_NEAR(px[2], c.b * 255, 3) << x << "," << y;
}

}  // namespace

TEST(StandInScreenshotTest, BannerAndInterstitialAreDrawn) {
    adtest::ScopedAdEnv env;
    env.SetAll("sdk-key-for-the-picture", "inter-unit", "rewarded-unit", "banner-unit", "");
    env.Set("PA_AD_LOAD_DELAY", "0.5");
    auto backend = engine::Backend::CreateHeadless(540, 960);
    ASSERT_NE(backend, nullptr);
    engine::EngineContext ctx{1};
    ctx.log.SetMuted(true);
    ASSERT_TRUE(backend->Install(ctx));
    engine::FrameLoop loop{ctx};

    // A stand-in for the game underneath: a camera's background and a label.
    auto* cam = ctx.scene().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>()->backgroundColor = engine::Color(0.2f, 0.5f, 0.35f, 1);
    auto* canvas = ctx.scene().CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<engine::Canvas>();
    auto* title = ctx.scene().CreateObject("Title", &canvas->transform(), true);
    title->uiRect()->SetSizeDelta({500, 80});
    title->AddComponent<engine::TextLabel>()->text = "the game";

    auto* manager = ctx.scene().CreateObject("AdManager")->AddComponent<Plover::AdManager::AdManager>();
    loop.RunSeconds(1.0f);
    auto* rs = &engine::Ctx().render();
    ASSERT_NE(rs, nullptr);
    const support::TempFolder shots("ads-stand-in");
    const std::string banner = shots.File("banner.png");
    ASSERT_TRUE(rs->SaveScreenshot(banner));

    ASSERT_TRUE(manager->TryShowInterstitial());
    loop.RunFrames(2);
    const std::string inter = shots.File("interstitial.png");
    ASSERT_TRUE(rs->SaveScreenshot(inter));

    Png a, b;
    ASSERT_TRUE(a.Load(banner));
    ASSERT_TRUE(b.Load(inter));
    ASSERT_EQ(a.w, 540);
    ASSERT_EQ(a.h, 960);
    // The banner strip at the bottom centre (480 x 75), the game around it.
    ExpectColour(a, 270, 5, {0.98f, 0.85f, 0.25f, 1});
    ExpectColour(a, 40, 5, {0.98f, 0.85f, 0.25f, 1});
    ExpectColour(a, 10, 5, {0.2f, 0.5f, 0.35f, 1});
    ExpectColour(a, 270, 90, {0.2f, 0.5f, 0.35f, 1});
    // The interstitial covers everything, the banner included.
    ExpectColour(b, 10, 5, {0.12f, 0.14f, 0.22f, 1});
    ExpectColour(b, 270, 5, {0.12f, 0.14f, 0.22f, 1});
    ExpectColour(b, 100, 230, {0.95f, 0.75f, 0.2f, 1});

    // The mediation debugger's list over everything.
    manager->ShowMediationDebugger();
    loop.RunFrames(2);
    const std::string debugger = shots.File("debugger.png");
    ASSERT_TRUE(rs->SaveScreenshot(debugger));
    Png c;
    ASSERT_TRUE(c.Load(debugger));
    ExpectColour(c, 5, 480, {0.97f, 0.97f, 0.97f, 1});
}
