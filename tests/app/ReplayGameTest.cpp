// Whole games recorded and played back: the same log and the same result lists, headless and in
// a window; replays that do not fit this build are refused with a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AppRun.h"
#include "app/GameApp.h"
#include "engine/core/EngineContext.h"
#include "engine/platform/PointerQueue.h"

namespace {

const char* kShortLevels = R"([
  {"テンプレート名": "Arena01", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 6},
  {"テンプレート名": "Arena02", "プレイヤー数": 2, "ユーザーランダム配置": true, "時間": 5}
])";

// Points the game at the scratch assets for the life of the object.
struct AssetDirOverride {
    std::string before;
    explicit AssetDirOverride(const ScratchAssets& a) {
        if (const char* b = std::getenv("PA_ASSET_DIR")) before = b;
        setenv("PA_ASSET_DIR", a.assets.c_str(), 1);
    }
    ~AssetDirOverride() {
        if (before.empty())
            unsetenv("PA_ASSET_DIR");
        else
            setenv("PA_ASSET_DIR", before.c_str(), 1);
    }
};

// Plays in this process and returns the game's log. With `drag`, a finger pulls the user's ball
// back and lets go again and again.
std::vector<std::string> PlayInProcess(Options o, bool drag) {
    std::vector<std::string> log;
    GameApp app(o);
    int frame = 0;
    GameApp::Hooks hooks;
    hooks.afterFrame = [&](IGame&) {
        auto& ctx = engine::Ctx();
        log = ctx.log.Texts();
        if (!drag) return true;
        const float w = static_cast<float>(ctx.screen.width), h = static_cast<float>(ctx.screen.height);
        using T = engine::PointerInput::Type;
        const int phase = ++frame % 90;
        if (phase == 10) ctx.input().Push({T::Down, 0, {w * 0.5f, h * 0.5f}});
        if (phase > 10 && phase < 40)
            ctx.input().Push(
                {T::Move, 0, {w * (0.5f - 0.004f * (phase - 10)), h * (0.5f - 0.01f * (phase - 10))}});
        if (phase == 40) ctx.input().Push({T::Up, 0, {w * 0.38f, h * 0.2f}});
        return true;
    };
    app.SetHooks(hooks);
    EXPECT_EQ(app.Run(), 0);
    return log;
}

std::vector<std::string> WithoutStartLine(std::vector<std::string> log) {
    if (!log.empty() && log.front().rfind("paint-arena ", 0) == 0) log.erase(log.begin());
    return log;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(ReplayGame, HeadlessGameWithDragsReplaysToTheSameLogAndResults) {
    ScratchAssets assets("replay-headless", kShortLevels);
    AssetDirOverride use(assets);
    Options rec;
    rec.headless = true;
    rec.levels = 2;
    rec.seed = 77;
    rec.recordFile = assets.path("game.replay");
    auto recorded = PlayInProcess(rec, true);

    const std::string file = ReadFile(rec.recordFile);
    EXPECT_NE(file.find(" d 0 0.5 0.5"), std::string::npos);  // the drags went into the file
    EXPECT_NE(file.find(" u 0 "), std::string::npos);
    ASSERT_GE(ResultLines(recorded).size(), 5u);  // two result lists

    Options play;
    play.headless = true;
    play.replayFile = rec.recordFile;
    auto replayed = PlayInProcess(play, false);
    EXPECT_EQ(WithoutStartLine(replayed), WithoutStartLine(recorded));
    EXPECT_EQ(ResultLines(replayed), ResultLines(recorded));

    // The executable plays it back the same, and its log says so line by line.
    auto run = RunGame("--headless --replay " + rec.recordFile, assets.env());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(GameLines(run), WithoutStartLine(recorded));
}

TEST(ReplayGame, WindowedGameUnderXvfbReplaysInAWindowAndHeadless) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    ScratchAssets assets("replay-window", kShortLevels);
    // A windowed process unloads Mesa's driver when SDL closes the window, so under the leak
    // checker the driver's one-off allocation turns up from an unknown module that no
    // suppression can name; the window code's own leaks are checked by the in-process window
    // tests of the engine.
    const std::string env = assets.env() + " ASAN_OPTIONS=detect_leaks=0";
    // Its own range of display numbers, clear of the other window tests that may run alongside.
    const std::string xvfb = "xvfb-run -a -n 300 -s '-screen 0 1280x1024x24'";
    const std::string file = assets.path("window.replay");
    auto recorded = RunGame("--autoplay --levels 1 --seed 12 --record " + file, env, xvfb);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    ASSERT_NE(recorded.output.find(", windowed"), std::string::npos) << recorded.output;
    ASSERT_FALSE(ResultLines(GameLines(recorded)).empty());
    // A seeded autoplay game in a window steps 1/60 s a frame, as headless: the same game.
    EXPECT_NE(recorded.output.find(", fixed step"), std::string::npos) << recorded.output;
    auto headlessRun = RunGame("--headless --levels 1 --seed 12", assets.env());
    EXPECT_EQ(GameLines(headlessRun), GameLines(recorded));

    auto window = RunGame("--replay " + file, env, xvfb);
    EXPECT_EQ(window.exitCode, 0) << window.output;
    EXPECT_NE(window.output.find(", windowed"), std::string::npos);
    EXPECT_EQ(GameLines(window), GameLines(recorded));

    auto headless = RunGame("--headless --replay " + file, assets.env());
    EXPECT_EQ(headless.exitCode, 0) << headless.output;
    EXPECT_EQ(GameLines(headless), GameLines(recorded));
}

TEST(ReplayGame, ReplaysThatDoNotFitAreRefusedWithTheirReason) {
    ScratchAssets assets("replay-refused", kShortLevels);
    const std::string file = assets.path("game.replay");
    auto recorded = RunGame("--headless --levels 1 --seed 3 --record " + file, assets.env());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string text = ReadFile(file);

    // Other content: one level file edited.
    {
        std::ofstream(assets.assets / "LevelViews" / "Arena01.json", std::ios::app) << "\n";
        auto r = RunGame("--headless --replay " + file, assets.env());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find("recorded with other content under assets/"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("LevelViews/Arena01.json changed"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("[Presenter]"), std::string::npos) << "nothing is played";
    }
    std::filesystem::copy_file(std::string(PA_SOURCE_ASSETS) + "/LevelViews/Arena01.json",
                               assets.assets / "LevelViews" / "Arena01.json",
                               std::filesystem::copy_options::overwrite_existing);
    auto again = RunGame("--headless --replay " + file, assets.env());
    EXPECT_EQ(again.exitCode, 0) << again.output;

    // Another format version.
    {
        std::ofstream(file) << "paint-arena replay 9\n" << text.substr(text.find('\n') + 1);
        auto r = RunGame("--headless --replay " + file, assets.env());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find("replay format version 9, but this paint-arena reads version 1 only"),
                  std::string::npos)
            << r.output;
    }
    // Cut off in the middle.
    {
        const size_t cut = text.size() / 2;
        std::ofstream(file) << text.substr(0, cut);
        auto r = RunGame("--headless --replay " + file, assets.env());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find("truncated at byte offset " + std::to_string(cut)), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("frame"), std::string::npos) << r.output;
    }
    // A file that is not there.
    {
        auto r = RunGame("--headless --replay " + assets.path("missing.replay"), assets.env());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find("cannot read the replay"), std::string::npos) << r.output;
    }
}

TEST(ReplayGame, PlaybackStopsAtTheFirstFrameWhoseStateDiffers) {
    ScratchAssets assets("replay-state", kShortLevels);
    const std::string file = assets.path("game.replay");
    auto recorded = RunGame("--headless --levels 2 --seed 5 --record " + file, assets.env());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string text = ReadFile(file);
    // A fingerprint with each ranking (every 3 s of play) and at each level's end.
    std::vector<size_t> stateLines;
    for (size_t at = text.find("\ns "); at != std::string::npos; at = text.find("\ns ", at + 1))
        stateLines.push_back(at + 1);
    ASSERT_GE(stateLines.size(), 6u) << "two levels of 6 and 5 s";
    // The frame a line belongs to: the frame lines before it.
    auto frameOf = [&](size_t at) {
        int n = 0;
        for (size_t f = text.find("\nf "); f != std::string::npos && f < at; f = text.find("\nf ", f + 1))
            ++n;
        return n;
    };
    const auto lineEnd = [&](size_t at) { return text.find('\n', at) + 1; };
    const auto results = ResultLines(GameLines(recorded));
    ASSERT_EQ(results.size(), 5u);

    struct Case {
        const char* what;
        std::string text;
        std::string message;  // besides the frame
        int frame;
    };
    const size_t third = stateLines[2];
    const Case cases[] = {
        {"a fingerprint that differs", text.substr(0, third) + "s 0000000000000000" + text.substr(third + 18),
         "recorded 0000000000000000", frameOf(third)},
        {"a fingerprint the recording lacks", text.substr(0, third) + text.substr(lineEnd(third)),
         "none recorded", frameOf(third)},
    };
    for (const Case& c : cases) {
        std::ofstream(file) << c.text;
        auto r = RunGame("--headless --replay " + file, assets.env());
        EXPECT_EQ(r.exitCode, 3) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find("the game left the recording at frame " + std::to_string(c.frame) + " of "),
                  std::string::npos)
            << c.what << "\n"
            << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << "\n" << r.output;
        EXPECT_LT(ResultLines(GameLines(r)).size(), results.size()) << c.what << ": playback went on";
    }
    // A fingerprint recorded in a frame where the game takes none (after the first frame).
    {
        const size_t first = text.find("\nf ") + 1;
        std::ofstream(file) << text.substr(0, lineEnd(first)) + "s 0123456789abcdef 0123456789abcdef\n" +
                                   text.substr(lineEnd(first));
        auto r = RunGame("--headless --replay " + file, assets.env());
        EXPECT_EQ(r.exitCode, 3) << r.output;
        EXPECT_NE(r.output.find("at frame 1 of "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("(no state hash, recorded 0123456789abcdef)"), std::string::npos) << r.output;
    }
    // Painted samples that differ (as another graphics device may draw them) are told, naming
    // the first frame, and playback goes on to the same results.
    {
        std::ofstream(file) << text.substr(0, third + 19) + "0000000000000000" + text.substr(third + 35);
        auto r = RunGame("--headless --replay " + file, assets.env());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("the painted ground differs from the recording from frame " +
                                std::to_string(frameOf(third)) + " (paint hash "),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(ResultLines(GameLines(r)), results);
    }
    // A replay recorded before there were fingerprints plays to its end as before.
    {
        std::string older;
        size_t from = 0;
        for (size_t at : stateLines) {
            older += text.substr(from, at - from);
            from = lineEnd(at);
        }
        older += text.substr(from);
        std::ofstream(file) << older;
        auto r = RunGame("--headless --replay " + file, assets.env());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(GameLines(r), GameLines(recorded));
    }
    // The untouched file plays back to the same log.
    std::ofstream(file) << text;
    auto again = RunGame("--headless --replay " + file, assets.env());
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(GameLines(again), GameLines(recorded));
}
