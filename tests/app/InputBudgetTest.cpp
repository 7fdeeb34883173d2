// Oversized input, end to end: the real game binary runs headless on a copy of the assets (or on a
// replay) in which one file is far larger than any the game makes, or holds more of something
// than it may. Each case states the exit code and the message; none may take the memory the
// file would need, and no message may repeat the file's contents at length.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppRun.h"

namespace fs = std::filesystem;

namespace {

// AddressSanitizer reserves far more address space than any limit a case sets.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif
#else
constexpr bool kAsan = false;
#endif

struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
    bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
    // The longest line: each message cuts what it repeats, well below the log's own guard.
    size_t LongestLine() const {
        size_t longest = 0;
        for (size_t start = 0; start < output.size();) {
            size_t end = std::min(output.find('\n', start), output.size());
            longest = std::max(longest, end - start);
            start = end + 1;
        }
        return longest;
    }
    // What a failure shows of the output: enough to read, never megabytes.
    std::string Shown() const { return output.size() > 4000 ? output.substr(0, 4000) + "…" : output; }
};

class InputBudgetTest : public ::testing::Test {
  protected:
    fs::path dir_, assets_;
    std::string env_;

    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pa-budget-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        assets_ = dir_ / "assets";
        fs::create_directories(dir_ / "config");
        fs::copy(PA_SOURCE_ASSETS, assets_, fs::copy_options::recursive);
        env_ = "PA_ASSET_DIR='" + assets_.string() + "' PA_SECRET_FILE= XDG_CONFIG_HOME='" +
               (dir_ / "config").string() + "' ";
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // A file of `bytes` that takes no room on the disk (a sparse file of zeros).
    void Huge(const fs::path& file, uintmax_t bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::app);
        fs::resize_file(file, bytes);
    }
    static std::string Level(const std::string& layout) {
        return R"({"テンプレート名": ")" + layout +
               R"(", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間": 1})";
    }

    // `command` runs in sh with the game as $GAME; the game's address space is capped at 4 GiB
    // (not under AddressSanitizer, which reserves far more), so that reading a huge file whole
    // would fail the case instead of swapping.
    GameRun Shell(const std::string& command) {
        std::string cap = kAsan ? "" : "ulimit -v 4194304; ";
        std::string cmd = env_ + " GAME=" PA_EXECUTABLE " timeout 120 sh -c '" + cap + command + "' 2>&1";
        CommandResult c = RunCommand(cmd);
        return GameRun{c.exitCode, c.output};
    }
};

}  // namespace

TEST_F(InputBudgetTest, OversizedFilesAreRefusedWithTheirPathBeforeTheyAreRead) {
    const std::string replay = (dir_ / "r.replay").string();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string command;
        int exitCode;
        std::vector<std::string> messages;
        int levelsStarted;  // "[Presenter] Start Level" lines
    };
    const std::string oneLevel = "[" + Level("Arena01") + "]";
    const std::string headless = "$GAME --headless --seed 1 --levels 1";
    const std::vector<Case> cases = {
        {"a replay that is a device full of zeros",
         [] {},
         headless + " --replay /dev/zero",
         2,
         {"paint-arena: /dev/zero: not a paint-arena replay"},
         0},
        {"a replay of 300 MB",
         [&] { Huge(replay, 300000000); },
         headless + " --replay " + replay,
         2,
         {"the replay " + replay + " is 300000000 bytes, larger than the 128 MiB a file of its kind may be"},
         0},
        {"a replay through a pipe that never ends",
         [] {},
         "(echo \"paint-arena replay 1\"; cat /dev/zero) | " + headless + " --replay /dev/stdin",
         2,
         {"the replay /dev/stdin holds more than the 128 MiB a file of its kind may be"},
         0},
        {"a level list of 1 GB",
         [&] { Huge(assets_ / "levels.json", 1u << 30); },
         headless,
         1,
         {"data file 'levels.json': the file is 1073741824 bytes, larger than the 4 MiB a file of its kind "
          "may be",
          "[GameCycle] The level list is empty; nothing to play"},
         0},
        {"a level list of too many values",
         [&] {
             std::string many = "[" + Level("Arena01");
             for (int i = 0; i < 600000; ++i) many += ",0";
             Write(assets_ / "levels.json", many + "]");
         },
         headless,
         1,
         // The list, a record of four values and 499995 numbers make 500000 values.
         {"data file 'levels.json' at /499995: more than 500000 values in one file"},
         0},
        {"a level list of too many records",
         [&] {
             std::string many = "[";
             for (int i = 0; i < 10001; ++i) many += (i ? "," : "") + Level("Arena01");
             Write(assets_ / "levels.json", many + "]");
         },
         headless,
         1,
         {"data file 'levels.json': holds 10001 records, more than the 10000 a list may hold"},
         0},
        {"a layout of 100 MB, the other level plays",
         [&] {
             Write(assets_ / "levels.json", "[" + Level("Arena01") + "," + Level("Arena02") + "]");
             Huge(assets_ / "LevelViews/Arena01.json", 100000000);
         },
         headless,
         0,
         {"data file 'LevelViews/Arena01.json': the file is 100000000 bytes, larger than the 4 MiB"},
         1},
        {"a scene of 100 MB",
         [&] {
             Write(assets_ / "levels.json", oneLevel);
             Huge(assets_ / "scene.json", 100000000);
         },
         headless,
         1,
         {"data file 'scene.json': the file is 100000000 bytes", "The scene could not be loaded"},
         0},
        {"a sound effect of 100 MB plays silent",
         [&] {
             Write(assets_ / "levels.json", oneLevel);
             Huge(assets_ / "Audio/Bump.json", 100000000);
         },
         headless,
         0,
         {"data file 'Audio/Bump.json': the file is 100000000 bytes, larger than the 4 MiB"},
         1},
        {"a shader of 2 MB",
         [&] {
             Write(assets_ / "levels.json", oneLevel);
             Huge(assets_ / "shaders/App_Lit.frag", 2u << 20);
         },
         headless,
         1,
         {"[Shader] 'App/Lit': " + (assets_ / "shaders/App_Lit.frag").string() +
          " is 2097152 bytes, larger than the 1 MiB a file of its kind may be"},
         0},
        {"a settings file of 5 MB is reported and the game plays",
         [&] {
             Write(assets_ / "levels.json", oneLevel);
             Huge(dir_ / "config/paint-arena/settings.json", 5u << 20);
         },
         headless + " --mute",
         0,
         {"[Settings] '" + (dir_ / "config/paint-arena/settings.json").string() +
          "' is larger than the 262144 bytes a settings file may have: it is left as it is, and changes are "
          "not stored"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(assets_);
        fs::remove_all(dir_ / "config");
        fs::remove(replay);
        fs::copy(PA_SOURCE_ASSETS, assets_, fs::copy_options::recursive);
        c.setUp();
        GameRun r = Shell(c.command);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.Shown();
        for (const auto& m : c.messages) EXPECT_TRUE(r.Has(m)) << "expected: " << m << "\n" << r.Shown();
        int started = 0;
        for (size_t at = r.output.find("[Presenter] Start Level"); at != std::string::npos;
             at = r.output.find("[Presenter] Start Level", at + 1))
            ++started;
        EXPECT_EQ(started, c.levelsStarted) << r.Shown();
        EXPECT_LT(r.output.size(), 8000u) << r.Shown();
        EXPECT_LT(r.LongestLine(), 1000u) << r.Shown();
        EXPECT_FALSE(r.Has("runtime error")) << r.Shown();  // the sanitizers' reports
    }
}

TEST_F(InputBudgetTest, AValueAMessageRepeatsIsCutToAReadableLength) {
    // Names of 3 MB where a data file names something: each is reported, shortly.
    const std::string longName(3000000, 'x');
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        std::string message;
    } cases[] = {
        {"a layout name in the level list", "levels.json",
         "[" + Level(longName) + "," + Level("Arena02") + "]",
         "at /0/テンプレート名: a layout name longer than 255 bytes: 'xxxxxxxx"},
        {"an unknown key of a layout", "LevelViews/Arena01.json", "{\"" + longName + "\": 1}",
         "at /xxxxxxxx"},
        {"an unterminated string", "LevelViews/Arena01.json", "{\"name\": \"" + longName, "malformed JSON"},
        {"a component type", "LevelViews/Arena01.json",
         R"({"name": "Arena01", "components": [{"type": ")" + longName + R"("}]})",
         "unknown component type 'xxxxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(assets_);
        fs::copy(PA_SOURCE_ASSETS, assets_, fs::copy_options::recursive);
        if (std::string(c.file) != "levels.json")
            Write(assets_ / "levels.json", "[" + Level("Arena01") + "," + Level("Arena02") + "]");
        Write(assets_ / c.file, c.text);
        GameRun r = Shell("$GAME --headless --seed 1 --levels 1");
        EXPECT_EQ(r.exitCode, 0) << r.Shown();
        EXPECT_TRUE(r.Has(c.message)) << r.Shown();
        EXPECT_TRUE(r.Has(" bytes in all)")) << r.Shown();
        EXPECT_LT(r.LongestLine(), 1000u) << r.Shown();
    }
}

TEST_F(InputBudgetTest, AnAllocationThatFailsEndsWithAMessageNotAnAbort) {
    if (kAsan) GTEST_SKIP() << "AddressSanitizer's own allocator ignores the address space limit";
    // A replay within its budget, but larger than the memory the process may have: it is read
    // before the graphics device starts, so the allocation that fails is the game's own.
    const std::string replay = (dir_ / "large.replay").string();
    Write(replay, "paint-arena replay 1\n");
    fs::resize_file(replay, 120000000);
    GameRun r = Shell("ulimit -v 150000; $GAME --headless --replay " + replay);
    EXPECT_EQ(r.exitCode, 1) << r.Shown();
    EXPECT_TRUE(r.Has("paint-arena: out of memory; the run stops")) << r.Shown();
    // With the memory it needs, the same file is read and refused for what it holds.
    r = Shell("$GAME --headless --replay " + replay);
    EXPECT_EQ(r.exitCode, 2) << r.Shown();
    EXPECT_TRUE(r.Has(replay + ": line 2 (byte offset 21): a line of 119999979 bytes")) << r.Shown();
}
