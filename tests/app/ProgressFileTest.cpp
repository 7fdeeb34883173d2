// The player's progress against the real executable: headless, seeded, recorded, replayed,
// balancing and autoplay runs play exactly as they do without a stored progress, and leave the
// stored one byte for byte as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppRun.h"

namespace fs = std::filesystem;

namespace {

const char* kTwoShortLevels =
    R"([{"テンプレート名": "Arena01", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間": 2},
        {"テンプレート名": "Arena02", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 2}])";

const char* kStored =
    R"({"version": 1, "progress": {"nextLevel": 1, "levelsPlayed": 4, "wins": 1, "levels": [{"record": 0, "stars": 2, "bestShare": 33}]}})";

std::string Slurp(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
}

}  // namespace

TEST(ProgressFile, RunsThatKeepNoProgressPlayAsWithoutItAndLeaveItAsItWas) {
    ScratchAssets assets("progress-file", kTwoShortLevels);
    const fs::path stored = assets.dir / "stored", empty = assets.dir / "empty";
    const fs::path file = stored / "paint-arena" / "settings.json";
    fs::create_directories(file.parent_path());
    fs::create_directories(empty);
    std::ofstream(file, std::ios::binary) << kStored;
    const std::string withStored = assets.env() + " PA_SECRET_FILE= XDG_CONFIG_HOME=" + stored.string();
    const std::string withNone = assets.env() + " PA_SECRET_FILE= XDG_CONFIG_HOME=" + empty.string();
    const std::string replay = assets.path("game.replay");
    struct Case {
        const char* name;
        std::string args;
        bool sameLines;  // the log's game lines equal those of the run without a stored progress
    };
    const std::vector<Case> cases = {
        {"seeded headless", "--headless --levels 2 --seed 5", true},
        {"unseeded headless", "--headless --levels 1", false},
        {"recorded", "--headless --levels 1 --seed 6 --record " + replay, true},
        {"replayed", "--headless --replay " + replay, true},
        {"balancing", "--simulate 2 --jobs 1 --seed 5 --report " + assets.path("report"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult run = RunGame(c.args, withStored, "timeout 120");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Slurp(file), kStored);
        EXPECT_EQ(run.output.find("[Progress]"), std::string::npos) << run.output;
        if (c.sameLines) {
            const CommandResult fresh = RunGame(c.args, withNone, "timeout 120");
            ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
            EXPECT_FALSE(ResultLines(GameLines(run)).empty()) << run.output;
            EXPECT_EQ(GameLines(run), GameLines(fresh));
        }
        fs::remove_all(assets.path("report"));
    }
    EXPECT_FALSE(fs::exists(empty / "paint-arena" / "settings.json"));
}

TEST(ProgressFile, AnAutoplayGameInAWindowOpensOnNoTitleCardAndKeepsNoProgress) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    ScratchAssets assets("progress-window", kTwoShortLevels);
    const fs::path home = assets.dir / "config";
    const fs::path file = home / "paint-arena" / "settings.json";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << kStored;
    // Its own range of display numbers, clear of the other window tests that may run alongside.
    const std::string xvfb = "timeout 120 xvfb-run -a -n 320 -s '-screen 0 1280x1024x24'";
    const std::string env =
        assets.env() + " PA_SECRET_FILE= ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME=" + home.string();
    // A title card would wait for a tap that never comes, and the run would not end.
    const CommandResult run = RunGame("--autoplay --levels 1", env, xvfb);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(", windowed"), std::string::npos) << run.output;
    EXPECT_EQ(Slurp(file), kStored);
}
