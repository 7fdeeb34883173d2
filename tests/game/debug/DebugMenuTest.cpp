/*
 * Tests the debug menu the way a user works it, with scripted taps on the screen. The fixture sets
 * up a 540x960 screen, a canvas, fake ad SDKs and an ad manager; a test then makes the menu under
 * the canvas, taps its code on a 3 by 3 grid of screen cells and presses its buttons. Results are
 * read from the menu's open state, the log, the fake SDK, the audio recording or the stored
 * settings. Environment settings and the asset root have to be in place before the menu is made.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/AdManager.h"
#include "ads/AdPlatform.h"
#include "ads/FakeSdks.h"
#include "ads/TestEnv.h"
#include "diagnostics/HiddenCommand.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingOutput.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextLabel.h"
#include "game/debug/DebugLevelView.h"
#include "game/debug/DebugMenu.h"
#include "game/sound/SoundSettings.h"
#include "support/ScriptedPointer.h"

using adtest::FakeAdSdk;
using adtest::FakeAttributionSdk;

namespace {

// The environment is the first member, so it is set up before the context and outlives it, as
// members are destroyed in reverse order.
struct DebugMenuFixture : ::testing::Test {
    adtest::ScopedAdEnv env;
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    FakeAdSdk* sdk = nullptr;
    engine::SceneObject* canvasRoot = nullptr;
    Plover::AdManager::AdManager* ads = nullptr;

    DebugMenuFixture() {
        // Muted messages are still recorded, and the tests read them back from the log.
        ctx.log.SetMuted(true);
        ctx.screen.SetWindowSize(540, 960);
        ctx.screen.SetResolution(540, 960, false);
        auto s = std::make_unique<FakeAdSdk>();
        // The pointer is taken before ownership moves to the platform; it is borrowed here just to
        // count calls.
        sdk = s.get();
        Plover::AdManager::AdPlatform::Install(std::move(s), std::make_unique<FakeAttributionSdk>());
        engine::Ctx().ui();
        canvasRoot = ctx.scene().CreateObject("Canvas", nullptr, true);
        canvasRoot->SetLayer(5);
        canvasRoot->AddComponent<engine::Canvas>();
        ads = ctx.scene().CreateObject("AdManager")->AddComponent<Plover::AdManager::AdManager>();
    }
    // Returns null when the menu cannot be loaded, so the tests assert on the result before using
    // it.
    DebugMenu* MakeMenu() {
        DebugMenu* menu = DebugMenu::Instantiate(canvasRoot->transform());
        if (menu) menu->Initialize(ads);
        return menu;
    }
    // The screen centre of a keypad cell (1 bottom left .. 9 top right).
    engine::Vector2 Cell(int digit) const {
        // On this screen a cell is 180 by 320. Digit 7 lies in column 0, row 2, so its centre is
        // (90, 800); digit 3 is at (450, 160).
        float w = ctx.screen.width / 3.0f, h = ctx.screen.height / 3.0f;
        return {w * ((digit - 1) % 3 + 0.5f), h * ((digit - 1) / 3 + 0.5f)};
    }
    engine::Vector2 CentreOf(engine::SceneObject& o) const {
        // Corners 0 and 2 are diagonal opposites, so their average is the centre.
        engine::Vector3 c[4];
        o.uiRect()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    void Tap(engine::Vector2 pos) {
        // The tap is scripted for the coming frame, since the current one has already run; the
        // frames after it let the press and release play out before the caller checks anything.
        support::ScriptedPointer::Of(engine::Ctx()).Tap(ctx.time.frameCount + 1, pos, 2);
        loop.RunFrames(4);
    }
    void TapCode(const std::string& code) {
        // Takes the digits 1 to 9 only: a 0 would give a column of -1 and a point left of the
        // screen.
        for (char d : code) Tap(Cell(d - '0'));
    }
};

}  // namespace

TEST_F(DebugMenuFixture, OpensOnItsTapCodeAndClosesOnItsButton) {
    DebugMenu* menu = MakeMenu();
    ASSERT_NE(menu, nullptr) << ctx.log.Texts().back();
    EXPECT_TRUE(ctx.log.Texts(engine::LogLevel::Error).empty());
    EXPECT_EQ(menu->transform().parent(), &canvasRoot->transform());
    EXPECT_FALSE(menu->isOpen());
    ASSERT_NE(menu->transform().Find("Panel"), nullptr);

    TapCode("793");  // one short
    EXPECT_FALSE(menu->isOpen());
    // The three digits tapped before still count, so this one completes the code.
    TapCode("1");
    EXPECT_TRUE(menu->isOpen());

    // The mediation debugger button reaches the ad SDK, even without an SDK key.
    Tap(CentreOf(menu->transform().Find("Panel/MediationDebugButton")->sceneObject()));
    EXPECT_EQ(sdk->Count("ShowMediationDebugger"), 1);
    EXPECT_TRUE(menu->isOpen());

    Tap(CentreOf(menu->transform().Find("Panel/CloseButton")->sceneObject()));
    EXPECT_FALSE(menu->isOpen());
    // While closed, its buttons are gone from the screen.
    Tap(CentreOf(menu->transform().Find("Panel/MediationDebugButton")->sceneObject()));
    EXPECT_EQ(sdk->Count("ShowMediationDebugger"), 1);

    // The last tap fell on the screen while the menu was closed; the code has to work after such a
    // stray tap too.
    TapCode("7931");
    EXPECT_TRUE(menu->isOpen());
}

TEST_F(DebugMenuFixture, VolumeSliderSetsAndStoresTheVolumeAndTheButtonsClick) {
    // The recording output lets the test list the clips started, without a sound device.
    ctx.audio().SetOutput(std::make_unique<engine::RecordingOutput>(), ctx.log);
    auto file = env.dir() / "settings.json";
    SettingsDocument document{engine::SettingsStore(file.string())};
    SoundSettings settings{document};
    settings.Load();
    DebugMenu* menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    menu->SetSoundSettings(&settings);
    TapCode("7931");
    ASSERT_TRUE(menu->isOpen());
    auto* bar = menu->transform().Find("Panel/Volume");
    ASSERT_NE(bar, nullptr);
    auto* label =
        menu->transform().Find("Panel/Volume/Label")->sceneObject().GetComponent<engine::TextLabel>();
    // Nothing has been stored in the file yet, so the volume is at its default, full.
    EXPECT_EQ(label->text, "Volume 100%");
    engine::Vector3 c[4];
    bar->asUiRect()->GetWorldCorners(c);
    const float y = (c[0].y + c[2].y) / 2;
    // A press at a quarter of the bar, then a drag out past its right end.
    Tap({c[0].x + 0.25f * (c[2].x - c[0].x), y});
    EXPECT_FLOAT_EQ(ctx.audio().volume(), 0.25f);
    EXPECT_EQ(label->text, "Volume 25%");
    // The drag starts 10 units inside the bar and ends 50 beyond it; the volume must stop at 1
    // rather than follow the pointer.
    support::ScriptedPointer::Of(engine::Ctx())
        .Drag(ctx.time.frameCount + 1, {c[0].x + 10, y}, {c[2].x + 50, y}, 6);
    loop.RunFrames(10);
    EXPECT_FLOAT_EQ(ctx.audio().volume(), 1.0f);
    Tap({c[0].x + 0.6f * (c[2].x - c[0].x), y});
    // A second document on the same file reads what was written, so 0.6 proves the volume was
    // stored and not just held in memory.
    SettingsDocument laterDocument{engine::SettingsStore(file.string())};
    SoundSettings later{laterDocument};
    later.Load();
    EXPECT_FLOAT_EQ(later.volume(), 0.6f);

    // The menu's buttons click.
    Tap(CentreOf(menu->transform().Find("Panel/CloseButton")->sceneObject()));
    EXPECT_FALSE(menu->isOpen());
    // The list holds a single clip: the close button clicks, while the code taps and the slider
    // make no sound.
    EXPECT_EQ(ctx.audio().recording()->StartedClips(), std::vector<std::string>{"Audio/Click"});
}

TEST_F(DebugMenuFixture, CodeSettingOverridesTheTemplatesCode) {
    // Set before the menu is made, as the setting has been read by the time MakeMenu returns.
    env.Set("PA_DEBUG_CODE", "2468");
    DebugMenu* menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    TapCode("7931");
    EXPECT_FALSE(menu->isOpen());
    // The four wrong digits before it do not get in the way of the right code.
    TapCode("2468");
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(ctx.log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(DebugMenuFixture, BadCodeSettingIsReportedAndTheTemplatesCodeKept) {
    // Breaks the rule twice, with a letter and with a 0. The setting is dropped as a whole, so its
    // valid digits 1 and 2 are not used either.
    env.Set("PA_DEBUG_CODE", "12a0");
    DebugMenu* menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(ctx.log.Contains(
        "[DebugMenu] PA_DEBUG_CODE must be one or more digits 1 to 9; the template's code is kept"));
    TapCode("7931");
    EXPECT_TRUE(menu->isOpen());
}

TEST_F(DebugMenuFixture, MissingTemplateIsReportedAndGivesNoMenu) {
    // Points the loader at the test's own directory, which holds no menu template.
    ctx.resources().SetAssetRoot(env.dir().string());
    EXPECT_EQ(DebugMenu::Instantiate(canvasRoot->transform()), nullptr);
    auto errors = ctx.log.Texts(engine::LogLevel::Error);
    // Asserted first, because back() on an empty list is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("[DebugMenu] cannot load \"Debug/DebugMenu\""), std::string::npos)
        << errors.back();
}

TEST_F(DebugMenuFixture, LevelViewButtonSwitchesTheDebugLevelView) {
    DebugMenu* menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    auto* levelView = ctx.scene().CreateObject("DebugLevelView")->AddComponent<DebugLevelView>();
    // Starts switched off, so the first tap has to turn the view on and the second turn it off
    // again.
    levelView->SetEnabledDebug(false);
    menu->SetLevelView(levelView);
    TapCode("7931");
    ASSERT_TRUE(menu->isOpen());
    engine::SceneObject& button = menu->transform().Find("Panel/LevelViewButton")->sceneObject();
    Tap(CentreOf(button));
    EXPECT_TRUE(levelView->enabledDebug());
    Tap(CentreOf(button));
    EXPECT_FALSE(levelView->enabledDebug());
}
