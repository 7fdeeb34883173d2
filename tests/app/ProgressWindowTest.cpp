// A person's game in a real window (SDL on a virtual display) through the whole app: it opens
// on the title card, keeps the progress in the settings file as the result shows, and the next
// start goes on at the next level of the list with what was kept. Needs a display: ctest runs
// these under xvfb-run (the progress_window_tests entry); skipped without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AppRun.h"
#include "app/GameApp.h"
#include "engine/core/EngineContext.h"
#include "engine/platform/Backend.h"
#include "game/presentation/Presenter.h"
#include "game/scene/GameScene.h"
#include "game/settings/ProgressKeeper.h"
#include "game/settings/SettingsDocument.h"
#include "support/ScriptedPointer.h"

namespace fs = std::filesystem;

namespace {

const char* kTwoShortLevels =
    R"([{"テンプレート名": "Arena01", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間": 2},
        {"テンプレート名": "Arena02", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 2}])";

// What the settings file holds, read in an engine context of its own (the game's has ended).
Progress StoredProgress(const fs::path& home) {
    engine::EngineContext ctx(1);
    ctx.MakeCurrent();
    ctx.log.SetMuted(true);
    SettingsDocument stored{engine::SettingsStore((home / "paint-arena" / "settings.json").string())};
    EXPECT_TRUE(stored.Load());
    return stored.values().progress;
}

struct Seen {
    int exitCode = -1;
    int titleNumber = 0;  // the level number the title card showed
    int titleRecord = -1;
    bool resultShown = false;
};

// Starts the game in a window as a person would (no seed, no autoplay). With `play`, taps the
// title card away and runs until the result list shows; without, ends on the title card.
Seen Start(bool play) {
    Options o;
    o.logLevel = "error";
    GameApp app(o);
    Seen seen;
    bool tapped = false;
    GameApp::Hooks hooks;
    hooks.afterFrame = [&](IGame& game) {
        auto& scene = dynamic_cast<GameScene&>(game);
        Presenter* presenter = scene.presenter();
        if (!presenter) return true;
        if (presenter->titleCardShowing() && !tapped) {
            seen.titleNumber = scene.progress()->levelNumber();
            seen.titleRecord = scene.progress()->record();
            if (!play) return false;
            tapped = true;
            auto& ctx = engine::Ctx();
            support::ScriptedPointer::Of(ctx).Tap(ctx.time.frameCount + 1, {270, 480});
        }
        if (game.resultListShown()) {
            seen.resultShown = true;
            return false;
        }
        // A bound, whatever goes wrong.
        return engine::Ctx().time.realtimeSinceStartup < 120;
    };
    app.SetHooks(hooks);
    if (app.Start([] { return engine::Backend::CreateDesktop(540, 960, false, "progress test"); }))
        while (app.Frame()) {
        }
    seen.exitCode = app.Finish();
    return seen;
}

}  // namespace

TEST(ProgressWindowTest, AWindowedGameKeepsItsProgressAndTheNextStartGoesOnFromIt) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    ScratchAssets assets("progress-window-app", kTwoShortLevels);
    const fs::path home = assets.dir / "config";
    setenv("PA_ASSET_DIR", assets.assets.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("PA_SECRET_FILE", "", 1);

    const Seen first = Start(true);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.titleNumber, 1);
    EXPECT_EQ(first.titleRecord, 0);
    ASSERT_TRUE(first.resultShown);
    const Progress kept = StoredProgress(home);
    EXPECT_EQ(kept.nextLevel, 1);
    EXPECT_EQ(kept.levelsPlayed, 1);
    ASSERT_NE(kept.Best(0), nullptr);
    EXPECT_GE(kept.Best(0)->stars, 1);

    // The next start: the second record, numbered 2, and the stored progress as it was.
    const Seen second = Start(false);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.titleNumber, 2);
    EXPECT_EQ(second.titleRecord, 1);
    EXPECT_EQ(StoredProgress(home), kept);
}
