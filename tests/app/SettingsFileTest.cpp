// The settings file with the real game: whatever is in its place, a headless run reports it and
// plays, and leaves it as it was; a run in which the player's change could not be stored ends
// with a failing exit code, one in which it was stored ends cleanly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "AppRun.h"
#include "app/GameApp.h"
#include "game/presentation/LevelFeedback.h"
#include "game/presentation/Presenter.h"
#include "game/scene/GameScene.h"
#include "game/settings/AccessSettings.h"
#include "game/sound/SoundSettings.h"

namespace fs = std::filesystem;

namespace {

const char* kOneShortLevel =
    R"([{"テンプレート名": "Arena01", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間": 2}])";

std::string Slurp(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
}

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
    hooks.afterFrame = [&](IGame& game) {
        if (++frame == 5) dynamic_cast<GameScene&>(game).soundSettings()->SetMuted(true);
        return true;
    };
    app.SetHooks(hooks);
    return app.Run();
}

}  // namespace

TEST(SettingsFile, AChangeThatCannotBeStoredFailsTheRunAndAStoredOneDoesNot) {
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

TEST(SettingsFile, WhateverIsInTheFilesPlaceTheRunReportsItPlaysAndLeavesItAsItWas) {
    ScratchAssets assets("settings-file", kOneShortLevel);
    const fs::path home = assets.dir / "config";
    const fs::path file = home / "paint-arena" / "settings.json";
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* logSays;  // "" when nothing is reported
    };
    const std::vector<Case> cases = {
        {"the sound-only file of earlier versions",
         [&] { std::ofstream(file) << "{\"muted\": true, \"volume\": 0.5}"; }, ""},
        {"malformed", [&] { std::ofstream(file) << "{\"version\": 1, \"sound\": {"; }, "line 1"},
        {"a newer version", [&] { std::ofstream(file) << "{\"version\": 9}"; }, "newer version"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is a FIFO"},
        {"a directory", [&] { fs::create_directory(file); }, "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        fs::create_directories(file.parent_path());
        c.plant();
        const std::string before = fs::is_regular_file(file) ? Slurp(file) : "";
        // The time limit turns a run that waits on the FIFO into a failure instead of a hung test.
        auto run = RunGame("--headless --levels 1 --seed 3",
                           assets.env() + " XDG_CONFIG_HOME=" + home.string(), "timeout 60");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        int reported = 0;
        for (const auto& line : run.lines())
            if (line.find(file.string()) != std::string::npos) {
                ++reported;
                EXPECT_NE(line.find(c.logSays), std::string::npos) << line;
            }
        EXPECT_EQ(reported, *c.logSays ? 1 : 0) << run.output;
        EXPECT_NE(run.output.find("Start Level"), std::string::npos) << run.output;
        if (!before.empty()) {
            EXPECT_EQ(Slurp(file), before);
        }
        EXPECT_FALSE(fs::exists(file.string() + ".bad"));
    }
    EXPECT_TRUE(fs::is_directory(file));
}

// --colour-blind and --reduced-motion hold for the run and are never stored: a stored choice
// comes back untouched, and a run with no settings file leaves none.
TEST(SettingsFile, TheColourBlindAndReducedMotionFlagsHoldForTheRunOnly) {
    ScratchAssets assets("settings-access", kOneShortLevel);
    const fs::path home = assets.dir / "config";
    const fs::path file = home / "paint-arena" / "settings.json";
    struct Case {
        std::string stored;  // "" for no file
        int flag;            // --colour-blind as Options has it
        Theme::ColorBlindMode want;
    } cases[] = {
        {"", 1, Theme::ColorBlindMode::RedGreen},
        {R"({"version": 1, "access": {"colorBlind": "blue-yellow", "reducedMotion": "off"}})", 0,
         Theme::ColorBlindMode::Off},
        {R"({"version": 1, "access": {"colorBlind": "blue-yellow", "reducedMotion": "off"}})", -1,
         Theme::ColorBlindMode::BlueYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " / " + std::to_string(c.flag));
        fs::remove_all(home);
        fs::create_directories(file.parent_path());
        if (!c.stored.empty()) std::ofstream(file) << c.stored;
        setenv("PA_ASSET_DIR", assets.assets.c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        Options o;
        o.headless = true;
        o.levels = 1;
        o.seed = 3;
        o.colourBlind = c.flag;
        o.reducedMotion = c.flag >= 0;
        GameApp app(o);
        bool checked = false;
        GameApp::Hooks hooks;
        hooks.afterFrame = [&](IGame& g) {
            auto& game = dynamic_cast<GameScene&>(g);
            if (!checked && game.presenter()) {
                checked = true;
                EXPECT_EQ(game.accessSettings()->colorBlind(), c.want);
                EXPECT_EQ(game.accessSettings()->reducedMotion(), c.flag >= 0);
                EXPECT_EQ(game.presenter()->feedback().calm(), c.flag >= 0);
            }
            return true;
        };
        app.SetHooks(hooks);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(checked);
        if (c.stored.empty())
            EXPECT_FALSE(fs::exists(file));
        else
            EXPECT_EQ(Slurp(file), c.stored);
    }
    const CommandResult bad = RunGame("--colour-blind purple");
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("--colour-blind takes off, red-green or blue-yellow"), std::string::npos)
        << bad.output;
}
