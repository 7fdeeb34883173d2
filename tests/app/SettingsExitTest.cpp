// A run in which the player's settings change could not be stored ends with a failing exit code;
// one in which it was stored ends cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppRun.h"
#include "app/GameApp.h"
#include "game/scene/GameScene.h"
#include "game/sound/SoundSettings.h"

namespace fs = std::filesystem;

namespace {

// Plays one short level headless in this process with the settings under `configHome`, and
// turns the sound off after a few frames as the speaker button does.
int PlayAndMute(const ScratchAssets& assets, const fs::path& configHome) {
    setenv("PA_ASSET_DIR", assets.assets.c_str(), 1);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    Options o;
    o.headless = true;
    o.levels = 1;
    o.seed = 3;
    GameApp app(o);
    int frame = 0;
    GameApp::Hooks hooks;
    hooks.afterFrame = [&](GameScene& game) {
        if (++frame == 5) game.soundSettings()->SetMuted(true);
        return true;
    };
    app.SetHooks(hooks);
    return app.Run();
}

}  // namespace

TEST(SettingsExit, AChangeThatCannotBeStoredFailsTheRunAndAStoredOneDoesNot) {
    ScratchAssets assets(
        "settings-exit",
        R"([{"テンプレート名": "Arena01", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間": 2}])");
    const fs::path home = assets.dir / "config";
    const fs::path file = home / "paint-arena" / "settings.json";

    fs::create_directories(file.parent_path());
    EXPECT_EQ(PlayAndMute(assets, home), 0);
    std::stringstream stored;
    stored << std::ifstream(file).rdbuf();
    EXPECT_NE(stored.str().find("\"muted\": true"), std::string::npos) << stored.str();

    // A directory where the file should be: kept, and the run says the change was not stored.
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_EQ(PlayAndMute(assets, home), 1);
    EXPECT_TRUE(fs::is_directory(file));
}
