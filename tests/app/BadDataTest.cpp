// Bad data files, end to end: the real game binary runs headless on a copy of the assets in
// which one file is broken, and each case states the exit code, the error's text and place,
// and what plays next. Nothing may crash, hang or spin.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "AppRun.h"

namespace fs = std::filesystem;

namespace {

// Each test plays the real executable on a private copy of the assets and judges it from outside,
// by exit code and by counting texts in its combined output. The fixture makes the copy and the
// environment prefix, the tests overwrite files in that copy, and Start joins prefix and arguments
// into one shell command and waits for its end. The table test repeats this for each broken file,
// starting from a fresh copy. The signal test writes its own shell script instead, because it has
// to act on the game while it is still playing.
struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
    // The search moves on by one character after a hit, so overlapping hits count too: "aa" is
    // found twice in "aaa". The text must not be empty, since an empty one matches at each
    // position.
    int Count(const std::string& text) const {
        int n = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
        return n;
    }
};

class BadDataTest : public ::testing::Test {
  protected:
    fs::path assets_;
    // Shell assignments that go in front of a command, ending in a space so that more can follow.
    // SetUp must have filled it before Start is called, or the game would run on other assets.
    std::string env_;

    // The process id and the test's name are both in the folder's name, so tests running at the
    // same time do not share a copy. The folder is removed first because a killed run with the
    // same id may have left one behind, and the copy would then meet existing files.
    void SetUp() override {
        assets_ =
            fs::temp_directory_path() / ("pa-baddata-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(assets_);
        fs::copy(PA_SOURCE_ASSETS, assets_, fs::copy_options::recursive);
        // No settings file of the developer's reaches the game.
        env_ = "PA_ASSET_DIR='" + assets_.string() + "' PA_SECRET_FILE= XDG_CONFIG_HOME='" +
               assets_.string() + "' ";
    }
    void TearDown() override { fs::remove_all(assets_); }

    // Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end
    // of the statement, before a game can be started on the file. Binary mode keeps the bytes
    // exactly as given.
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(assets_ / file, std::ios::binary) << text;
    }
    // Short levels that play in about a second each.
    static std::string Level(const std::string& layout, int seconds = 1) {
        // Level("Arena02") gives {"テンプレート名": "Arena02", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間":
        // 1}. The layout goes in unescaped, so it must not contain quotes or backslashes.
        return R"({"テンプレート名": ")" + layout +
               R"(", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間": )" + std::to_string(seconds) +
               "}";
    }

    // extraEnv follows env_, and the shell lets the later assignment of a variable win; that is
    // how a test replaces the empty PA_SECRET_FILE. A run cut off by timeout ends with code 124,
    // which matches neither 0 nor 1, so a hang shows up as a wrong exit code.
    GameRun Start(const std::string& args, const std::string& extraEnv = "") {
        // A run that hangs is cut off and fails the case.
        std::string cmd =
            env_ + extraEnv + " timeout 120 " PA_EXECUTABLE " --headless --seed 1 " + args + " 2>&1";
        CommandResult c = RunCommand(cmd);
        return GameRun{c.exitCode, c.output};
    }
};

// One row of the table: which file is broken and what the game must then say and do. The file's
// name also steers the loop, which treats levels.json and scene.json differently from the others.
struct Case {
    const char* name;
    const char* file;  // the file under assets/ that is replaced ("" for none)
    // Not used for scene.json, whose broken text is derived from the real file further down.
    std::string content;
    int levels;                       // --levels
    int exitCode;                     // 1: nothing could be played
    std::vector<std::string> errors;  // each must appear in the output
    int levelsStarted;                // "[Presenter] Start Level" lines: what played
    std::string levelList = "";       // levels.json when another file is broken ("": two levels)
};

// Deep(2) gives {"name": "N", "children": [{"name": "N", "children": [{}]}]}. Each step opens an
// object and an array, so Deep(80) nests 161 JSON levels, which stays under the parser's 200, but
// 81 scene objects, which is over the tree's 64. That is how the two depth limits are reached
// separately; Deep(10000) goes past the parser's.
std::string Deep(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    s += "{}";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

}  // namespace

TEST_F(BadDataTest, EachBadFileIsReportedInPlaceAndTheGamePlaysWhatItCan) {
    // The playable record that stands behind the broken ones, so that a run which skips them still
    // has something to start.
    const std::string good = Level("Arena02");
    std::string arena01;
    {
        std::ifstream in(fs::path(PA_SOURCE_ASSETS) / "LevelViews/Arena01.json");
        std::stringstream ss;
        ss << in.rdbuf();
        arena01 = ss.str();
    }
    // The pattern takes the comma in front of the component along with it, so the list stays valid
    // JSON and only the ground is missing. If the layout's text stops matching, regex_replace
    // returns it unchanged and the case fails for want of its error.
    const std::string noGround = std::regex_replace(
        arena01,
        std::regex(R"(,\s*\{\s*"type": "PaintableGround",\s*"_renderer": \{\s*"ref": "Ground"\s*\}\s*\})"),
        "");
    // Cuts the list down to one position while the level asks for two players. The match ends at
    // the first closing bracket, so the list must not hold nested arrays.
    const std::string oneSpawn =
        std::regex_replace(arena01, std::regex(R"("_playerSpawnPositions": \[[^\]]*\])"),
                           R"("_playerSpawnPositions": [{"ref": "PlayerSpawns/Player0"}])");
    // Paths such as /0/時間 count records from zero, while lines and columns start at one. Columns
    // count characters, not bytes: in the first case 1e999 begins at character 44, though the
    // fifteen Japanese characters before it would put it at byte 74. Where no level can be set up,
    // three levels are asked for from a list of two, so an error seen once shows that the game did
    // not go round the list again.
    const std::vector<Case> cases = {
        {"bad records are skipped, the good one plays",
         "levels.json",
         "[" + std::string(R"({"テンプレート名": "Arena01", "プレイヤー数": 2, "時間": 1e999},)") +
             R"({"テンプレート名": "Arena01", "プレイヤー数": 1e20},)" +
             R"({"テンプレート名": "Arena01", "時間": "NaN"},)" +
             R"({"テンプレート名": "Arena01", "色": 1},)" +
             R"({"テンプレート名": "Arena01", "時間": 3000000000},)" +
             R"({"テンプレート名": "Arena01", "時間": 1e9},)" +
             R"({"テンプレート名": "Arena01", "時間": 0},)" +
             R"({"テンプレート名": "Arena01", "プレイヤー数": 0},)" +
             R"({"テンプレート名": "Arena01", "時間": 1, "時間": 2},)" + good + "]",
         1,
         0,
         {"data file 'levels.json' line 1 column 44 at /0/時間: number out of range: number overflow parsing "
          "'1e999'",
          "at /1/プレイヤー数: out of range: 1e+20 does not fit an unsigned int (0 to 4294967295)",
          "at /2/時間: wrong type: expected int, found a string", "at /3/色: unknown field '色' of a record",
          "at /4/時間: out of range: 3000000000 does not fit an int",
          "at /5/時間: a time of 1000000000 s is longer than an hour (1 to 3600)",
          "at /6/時間: a time of 0 s: a level needs at least 1 second",
          "at /7/プレイヤー数: 0 players: a level needs at least the user",
          "at /8/時間: duplicate key '時間'",
          "[LevelList] 9 of 10 levels in levels.json cannot be played and are skipped"},
         1},
        {"a bad difficulty costs its record when it cannot be read, else only that field",
         "levels.json",
         "[" +
             std::string(
                 R"({"テンプレート名": "Arena01", "プレイヤー数": 2, "時間": 1, "difficulty": {"pullScale": "hard"}},)") +
             R"({"テンプレート名": "Arena01", "プレイヤー数": 2, "時間": 1, "difficulty": {"pullScale": 9}}])",
         1,
         0,
         {"data file 'levels.json' at /0/difficulty/pullScale: wrong type: expected float, found a string",
          "at /1/difficulty/pullScale: 9 is out of range (0.1 to 2); the default 1 is used",
          "[LevelList] 1 of 2 levels in levels.json cannot be played and are skipped"},
         1},
        {"more players than colours play as six",
         "levels.json",
         R"([{"テンプレート名": "Arena03", "プレイヤー数": 7, "時間": 1}])",
         1,
         0,
         {"at /0/プレイヤー数: 7 players, but there are only 6 colours (1 to 6); 6 are used"},
         1},
        {"an empty level list",
         "levels.json",
         "",
         1,
         1,
         {"data file 'levels.json' line 1 column 1: malformed JSON",
          "[GameCycle] The level list is empty; nothing to play"},
         0},
        {"a level list that is not a list",
         "levels.json",
         R"({"テンプレート名": "Arena01"})",
         1,
         1,
         {"data file 'levels.json': wrong type: expected a list of records (a JSON array), found an object"},
         0},
        {"no level can be set up",
         "levels.json",
         "[" + Level("Missing") + "," + Level("../scene") + "]",
         3,
         1,
         {"[Presenter] LevelViews/Missing: data file 'LevelViews/Missing.json': missing file",
          "resource path 'LevelViews/../scene' leaves the asset folder",
          "[GameCycle] No level of the list could be set up; nothing to play"},
         0},
        {"a layout nested too deep for the parser",
         "LevelViews/Arena01.json",
         Deep(10000),
         1,
         0,
         {"nested deeper than 200 levels"},
         1},
        {"a layout nested too deep for the object tree",
         "LevelViews/Arena01.json",
         Deep(80),
         1,
         0,
         {"scene objects nested deeper than 64 levels"},
         1},
        {"a layout without its LevelView",
         "LevelViews/Arena01.json",
         R"({"name": "Arena01"})",
         1,
         0,
         {"[Presenter] LevelViews/Arena01: template 'LevelViews/Arena01' has no LevelView on its root"},
         1},
        {"a layout without its ground",
         "LevelViews/Arena01.json",
         noGround,
         1,
         0,
         {"[Presenter] LevelViews/Arena01: data file 'LevelViews/Arena01.json': the layout has no active "
          "PaintableGround: no ground to paint"},
         1},
        {"a layout with too few player positions",
         "LevelViews/Arena01.json",
         oneSpawn,
         1,
         0,
         {"[Presenter] LevelViews/Arena01: data file 'LevelViews/Arena01.json': "
          "Levelのプレイヤー配置場所が足りません (player positions: 1, players: 2)"},
         1},
        // Every shader is built before the scene is loaded, also one that only code names.
        {"an empty fragment shader of the balls and walls",
         "shaders/App_Lit.frag",
         "",
         1,
         1,
         {"[Shader] 'App/Lit' does not build: shaders/App_Lit.frag: ",
          "The scene could not be loaded; nothing to play"},
         0},
        {"an empty fragment shader of the ground",
         "shaders/App_Ground.frag",
         "",
         1,
         1,
         {"[Shader] 'App/Ground' does not build: shaders/App_Ground.frag: ",
          "The scene could not be loaded; nothing to play"},
         0},
        {"a vertex shader of the paint's blit that does not compile",
         "shaders/Hidden_Blit.vert",
         "#version 300 es\nvoid main() { gl_Position = undefined_name; }\n",
         1,
         1,
         {"[Shader] 'Hidden/Blit' does not build: shaders/Hidden_Blit.vert: ",
          "The scene could not be loaded; nothing to play"},
         0},
        {"a float field too large for a float",
         "LevelViews/Arena01.json",
         R"({"name": "Arena01", "transform": {"position": [0, 1e39, 0]}})",
         1,
         0,
         {"data file 'LevelViews/Arena01.json' at /transform/position/1: out of range: 1e+39 is too large "
          "for a float"},
         1},
        {"a material that cannot be read is blamed on its own file",
         "Materials/Wall.json",
         R"({"shader": "App/Lit", "properties": {"_Color": [0.4, 1e999, 0.5, 1]}})",
         1,
         1,
         {"material file 'Materials/Wall.json' line 1 column 54 at /properties/_Color/1: number out of "
          "range: number overflow parsing '1e999'"},
         0,
         "[" + Level("Arena01") + "]"},
        {"a required scene reference left empty",
         "scene.json",
         "",
         1,
         1,
         {"at /components/1/_gameViews/_camera: missing reference: ViewController cannot work without "
          "_gameViews/_camera, which is not set",
          "The scene could not be loaded; nothing to play"},
         0},
    };
    // Arena01 comes first, so a broken Arena01 layout is met before anything plays. The game then
    // has to go on to Arena02, which is the single start those cases expect.
    const std::string levels = "[" + Level("Arena01") + "," + good + "]";
    std::string scene;
    {
        std::ifstream in(fs::path(PA_SOURCE_ASSETS) / "scene.json");
        std::stringstream ss;
        ss << in.rdbuf();
        // Only the camera reference becomes null and the rest of the scene stays as it is, so the
        // error must name exactly this field. The pattern depends on the spacing in scene.json.
        scene = std::regex_replace(ss.str(), std::regex(R"("_camera": \{"ref": "CameraRig"\})"),
                                   R"("_camera": null)");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh copy, the file broken by the case before would still be there: an
        // emptied shader, for example, would stop each later case at the scene.
        fs::remove_all(assets_);
        fs::copy(PA_SOURCE_ASSETS, assets_, fs::copy_options::recursive);
        // A case that breaks levels.json brings its list as its content; the others need a short,
        // valid one, as the real list would make the runs long.
        if (std::string(c.file) != "levels.json")
            Write("levels.json", c.levelList.empty() ? levels : c.levelList);
        Write(c.file, std::string(c.file) == "scene.json" ? scene : c.content);
        GameRun r = Start("--levels " + std::to_string(c.levels));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        // A bad level is reported each time the loop comes to it; where nothing can be played
        // each is visited once, and there every fault must be logged exactly once.
        for (auto& e : c.errors) {
            if (c.exitCode == 1)
                EXPECT_EQ(r.Count(e), 1) << "expected once: " << e << "\n" << r.output;
            else
                EXPECT_GE(r.Count(e), 1) << "expected: " << e << "\n" << r.output;
        }
        // Exactly this many, so a level that starts despite its error fails the case as much as
        // one that never starts.
        EXPECT_EQ(r.Count("[Presenter] Start Level"), c.levelsStarted) << r.output;
        EXPECT_EQ(r.Count("runtime error"), 0) << r.output;  // the sanitizers' reports
    }
}

TEST_F(BadDataTest, ABadSettingsFileIsReportedAndTheGamePlaysWithoutAds) {
    // One sound level, so the settings file is the only thing left to complain about.
    Write("levels.json", "[" + Level("Arena01") + "]");
    // Two checks in one file: 1e999 begins at column 12, which the message must state, and the key
    // after it is a marker text that must not turn up in the output.
    Write("secret.json", R"({"sdkKey": 1e999, "SECRETabc123XYZ": "x"})");
    // Replaces all permission bits, which leaves the file readable and writable by its owner
    // alone, as a real settings file is kept.
    fs::permissions(assets_ / "secret.json", fs::perms::owner_read | fs::perms::owner_write);
    GameRun r = Start("--levels 1", "PA_SECRET_FILE='" + (assets_ / "secret.json").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(
        r.Count("secret.json is not valid JSON at line 1 column 12 (number too large); the file is ignored"),
        1)
        << r.output;
    // The count is case-sensitive, so the file name secret.json in the message does not match;
    // only a piece of the file's contents, or a variable name in capitals, would.
    EXPECT_EQ(r.Count("SECRET"), 0) << r.output;
    EXPECT_EQ(r.Count("[Presenter] Start Level"), 1) << r.output;
}

TEST_F(BadDataTest, SignalsEndAHeadlessRunAfterTheFrameWithTheSummaryAndTheUsualCode) {
    // The usual codes are 128 plus the signal's number: SIGTERM is 15, giving 143, and SIGINT is
    // 2, giving 130.
    for (auto [signal, code] : {std::pair<const char*, int>{"TERM", 143}, {"INT", 130}}) {
        SCOPED_TRACE(signal);
        // Each run writes a file of its own: the wait below must see this run's line, not the
        // last run's, or the signal may come before the game has caught it (and a background
        // job of sh starts with SIGINT ignored, so that one would be lost).
        const fs::path outFile = assets_ / ("out-" + std::string(signal) + ".txt");
        // The script's watchdog creates this file just before it kills a run that is still alive
        // after 1200 waits of 0.1 s. Its existence tells a hung run from one that ended with a
        // wrong code.
        const fs::path hungFile = assets_ / ("hung-" + std::string(signal));
        fs::remove(outFile);
        const std::string outPath = outFile.string(), hung = hungFile.string();
        // The run would go on for ever; the signal comes once it has started playing. A run that
        // the signal does not stop is killed after two minutes, so that the case fails rather
        // than wait for ever.
        std::string cmd = env_ + " sh -c '" PA_EXECUTABLE " --headless --seed 1 --benchmark > " + outPath +
                          " 2>&1 & pid=$!; " + "for i in $(seq 600); do grep -qs \"Start Level\" " + outPath +
                          " && break; sleep 0.1; done; " +
                          "(i=0; while [ $i -lt 1200 ] && kill -0 $pid; do sleep 0.1; i=$((i+1)); done; " +
                          "kill -0 $pid && touch " + hung + " && kill -KILL $pid) > /dev/null 2>&1 & " +
                          "kill -" + signal + " $pid; wait $pid; echo rc=$?'";
        // Only the final echo reaches this pipe. The game writes to its own file and the watchdog
        // to /dev/null; if the watchdog kept the pipe open, reading would go on until it had ended
        // too.
        FILE* p = ::popen(cmd.c_str(), "r");
        char buf[256];
        std::string rc;
        while (std::fgets(buf, sizeof buf, p)) rc += buf;
        ::pclose(p);
        EXPECT_FALSE(fs::exists(hungFile))
            << "the run was still playing two minutes after SIG" << signal << " and was killed";
        // The whole text is compared, newline included, so a stray message from the shell fails
        // the case as well.
        EXPECT_EQ(rc, "rc=" + std::to_string(code) + "\n");
        std::ifstream in(outFile);
        std::stringstream out;
        out << in.rdbuf();
        // The code alone is not enough, because a shell also reports 143 or 130 for a process that
        // the signal simply killed. The summary line shows that the game caught the signal and
        // finished in its own way.
        EXPECT_NE(out.str().find("benchmark: work time (frame without pacing wait) p50"), std::string::npos)
            << out.str();
    }
}
