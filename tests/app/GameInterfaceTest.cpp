// The game as the app sees it: options in through the factory, the level reports out, read
// while the app runs the game in this process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AppRun.h"
#include "app/GameApp.h"
#include "engine/core/EngineContext.h"
#include "game/scene/GameFactory.h"

namespace {

// The two records differ in every field, so a record read twice or in the wrong order fails the
// comparison of the levels.
const char* kTwoShortLevels = R"([
  {"テンプレート名": "Arena01", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 4},
  {"テンプレート名": "Arena02", "プレイヤー数": 2, "ユーザーランダム配置": true, "時間": 3}
])";

struct Played {
    int exitCode = -1;
    std::vector<LevelReport> reports;
    std::vector<std::string> log;
    std::vector<GameLevel> levels;
};

// Plays `o` headless in this process on the short levels and keeps what the game reported.
Played Play(Options o) {
    ScratchAssets assets("game-interface", kTwoShortLevels);
    // The variable belongs to the whole process, so it is set before the app is made and removed
    // after the run, or a later test would inherit this scratch folder.
    setenv("PA_ASSET_DIR", assets.assets.c_str(), 1);
    Played out;
    o.headless = true;
    GameApp app(o);
    GameApp::Hooks hooks;
    hooks.afterFrame = [&](IGame& game) {
        // Each call overwrites the copy before it, so what remains is the state after the last
        // frame the hook saw.
        out.reports = game.levelReports();
        out.log = engine::Ctx().log.Texts();
        // Read once, on the first call that finds the list empty; a failed read leaves it empty
        // and is tried again on the next call.
        if (out.levels.empty()) {
            std::string error;
            EXPECT_TRUE(ReadGameLevels(out.levels, error)) << error;
        }
        return true;
    };
    app.SetHooks(hooks);
    out.exitCode = app.Run();
    unsetenv("PA_ASSET_DIR");
    return out;
}

}  // namespace

TEST(GameInterface, EachEndedLevelIsReportedWithTheResultTheGameLoggedAndEveryOperationsGates) {
    Options o;
    o.levels = 2;
    o.seed = 12;
    Played p = Play(o);
    ASSERT_EQ(p.exitCode, 0);
    ASSERT_EQ(p.levels, (std::vector<GameLevel>{{"Arena01", 3, false, 4}, {"Arena02", 2, true, 3}}));
    ASSERT_EQ(p.reports.size(), 2u);
    std::vector<std::string> logged;
    for (const auto& line : p.log)
        if (line.rfind("[Result]", 0) == 0) logged.push_back(line);
    std::vector<std::string> reported;
    for (size_t i = 0; i < 2; ++i) {
        const LevelReport& r = p.reports[i];
        EXPECT_TRUE(r.finished);
        EXPECT_NEAR(r.duration, p.levels[i].gameTime(), 0.05f);
        ASSERT_EQ(r.players.size(), static_cast<size_t>(p.levels[i].playerCount()));
        EXPECT_EQ(r.results.size(), r.players.size());
        // Gathered in level order, so the comparison at the end also checks that the log holds the
        // same lines in the same order, with none extra.
        reported.insert(reported.end(), r.results.begin(), r.results.end());
        int users = 0;
        for (const auto& player : r.players) {
            users += player.isUser;
            EXPECT_GE(player.place, 1);
            std::vector<std::string> keys;
            for (const auto& [key, count] : player.gates) {
                keys.push_back(key);
                EXPECT_GE(count, 0);
            }
            // Compares the whole list: a key that is missing, extra or out of order fails, so an
            // operation a player never tried must still be listed, with a count of 0.
            EXPECT_EQ(keys, GateReportKeys()) << player.name;
        }
        EXPECT_EQ(users, 1);
        // Stops the test here, since back() on an empty timeline is undefined.
        ASSERT_FALSE(r.timeline.empty());
        EXPECT_EQ(r.timeline.back().shares.size(), r.players.size());
    }
    EXPECT_EQ(reported, logged);
}

TEST(GameInterface, TheLevelChoicePlaysOneRecordAndABadChoiceOrDifficultyFailsWithExitCodeTwo) {
    Options o;
    o.levels = 1;
    o.seed = 4;
    // The choice counts from 1: 2 picks Arena02 with its two players, and 3 below is one past the
    // end of the list.
    o.level = 2;
    Played p = Play(o);
    ASSERT_EQ(p.exitCode, 0);
    ASSERT_EQ(p.reports.size(), 1u);
    EXPECT_EQ(p.reports[0].players.size(), 2u) << "record 2 has two players";

    o.level = 3;
    EXPECT_EQ(Play(o).exitCode, 2);

    // The difficulty is an option the game does not offer yet: anything but the normal one is
    // refused before the scene is loaded.
    ScratchAssets assets("game-interface-difficulty", kTwoShortLevels);
    // Play removed the variable when it returned, so it is set again for this start without the
    // app.
    setenv("PA_ASSET_DIR", assets.assets.c_str(), 1);
    engine::EngineContext ctx{1};
    PrepareGame();
    GameOptions options;
    options.difficulty = "hard";
    GameStart made = StartGame(options);
    EXPECT_EQ(made.game, nullptr);
    EXPECT_EQ(made.exitCode, 2);
    EXPECT_NE(made.error.find("hard"), std::string::npos) << made.error;
    unsetenv("PA_ASSET_DIR");
}
