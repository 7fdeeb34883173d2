// Balancing runs: the report's rows are the games' own results, a level plays again alone from
// its row, the same seed gives the same report, and Ctrl+C keeps what was done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "AppRun.h"
#include "app/Simulation.h"

// posix_spawn takes the child's environment as an argument, and this is where the asset directory
// set with setenv reaches it.
extern char** environ;

namespace {

const char* kLevels = R"([
  {"テンプレート名": "Arena01", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間": 4},
  {"テンプレート名": "Arena03", "プレイヤー数": 4, "ユーザーランダム配置": true, "時間": 5},
  {"テンプレート名": "Arena02", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 4}
])";
// Player counts of the records in kLevels, in the same order, so the two must change together.
// Levels go round the records: level l has kPlayers[(l - 1) % 3] players, so level 4 is back at
// record 1 with 2.
const int kPlayers[] = {2, 4, 3};

// Reads bytes unchanged, so that two reports can be compared exactly. A file that does not exist
// gives an empty string, which the wait loop of the interrupted run relies on while the worker's
// log has not appeared yet.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at every comma and knows no quoting, so it fits only reports whose cells hold no commas.
// The header is row 0, and an empty last cell is dropped.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream l(line);
        while (std::getline(l, cell, ',')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace

TEST(Simulation, LevelSeedsDependOnTheRunSeedAndTheLevelOnly) {
    EXPECT_EQ(LevelSeed(1, 5), LevelSeed(1, 5));
    EXPECT_NE(LevelSeed(1, 5), LevelSeed(1, 6));
    EXPECT_NE(LevelSeed(1, 5), LevelSeed(2, 5));
    for (int i = 1; i < 100; ++i) EXPECT_LT(LevelSeed(42, i), 1ull << 53);  // a valid --seed
}

TEST(Simulation, ReportRowsAreTheGamesOwnResultsAndRepeatWithTheSeed) {
    ScratchAssets assets("simulate", kLevels);
    const std::string dirA = assets.path("a"), dirB = assets.path("b");
    auto a = RunGame("--simulate 5 --jobs 2 --seed 8 --report " + dirA, assets.env());
    ASSERT_EQ(a.exitCode, 0) << a.output;
    EXPECT_NE(a.output.find("simulate: 5 of 5 levels"), std::string::npos) << a.output;
    EXPECT_NE(a.output.find("levels per minute"), std::string::npos);

    // One row per level and player, levels in order, each record's player count.
    auto rows = CsvRows(Read(std::filesystem::path(dirA) / "report.csv"));
    ASSERT_FALSE(rows.empty());
    const auto& head = rows[0];
    // A missing column gives head.size() here, which the assertion below catches before any row is
    // indexed with it.
    auto col = [&](const char* name) { return std::find(head.begin(), head.end(), name) - head.begin(); };
    const size_t level = col("level"), record = col("record"), seed = col("seed"), player = col("player"),
                 place = col("place"), share = col("share"), user = col("user");
    ASSERT_LT(std::max({level, record, seed, player, place, share, user}), head.size());
    size_t expected = 0;
    // For five levels this is 2 + 4 + 3 + 2 + 4 = 15 rows, and the header makes 16.
    for (int l = 1; l <= 5; ++l) expected += kPlayers[(l - 1) % 3];
    ASSERT_EQ(rows.size(), expected + 1);

    // Each level played alone with its record and seed logs the same places and shares.
    std::map<int, std::vector<const std::vector<std::string>*>> byLevel;
    // The map keeps pointers into rows, so rows must not change from here on.
    for (size_t i = 1; i < rows.size(); ++i) byLevel[std::stoi(rows[i][level])].push_back(&rows[i]);
    ASSERT_EQ(byLevel.size(), 5u);
    // Groups: 1 the place, 2 its ending, 3 the name, 4 the percentage, 5 the optional mark of the
    // user. The name may contain spaces, since the number and percent sign after it mark its end.
    static const std::regex resultLine(R"(\[Result\] (\d+)(st|nd|rd|th) (.+) (\d+)%( \(you\))?)");
    // Levels 1 and 2 cover two different records, and level 5 shows the list wrapping round: (5 -
    // 1) % 3 + 1 is record 2 again, with a seed of its own.
    for (int l : {1, 2, 5}) {
        const auto& first = *byLevel[l].front();
        EXPECT_EQ(std::stoi(first[record]), (l - 1) % 3 + 1);
        auto alone = RunGame("--headless --levels 1 --level " + first[record] + " --seed " + first[seed],
                             assets.env());
        ASSERT_EQ(alone.exitCode, 0) << alone.output;
        // Keyed by name so that the order of rows and log lines does not matter. Names must differ
        // within a level: two equal ones would share an entry and fail the size check below.
        std::map<std::string, std::pair<std::string, std::string>> logged;  // name -> place, share
        for (const auto& line : ResultLines(GameLines(alone))) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, resultLine)) << line;
            logged[m[3]] = {m[1], m[4]};
        }
        ASSERT_EQ(logged.size(), byLevel[l].size()) << "level " << l;
        for (const auto* row : byLevel[l]) {
            // Checked first because operator[] would add an empty entry for an unknown name.
            ASSERT_TRUE(logged.count((*row)[player])) << (*row)[player];
            EXPECT_EQ(logged[(*row)[player]].first, (*row)[place]) << "level " << l;
            EXPECT_EQ(logged[(*row)[player]].second, (*row)[share]) << "level " << l;
        }
    }

    // The JSON holds the same rows, each level's result lines and its territory timeline; a few
    // levels have their chart as a picture.
    auto doc = nlohmann::json::parse(Read(std::filesystem::path(dirA) / "report.json"));
    EXPECT_EQ(doc["rows"].size(), expected);
    ASSERT_EQ(doc["levels"].size(), 5u);
    for (const auto& l : doc["levels"]) {
        EXPECT_EQ(l["results"].size(), l["timeline"]["players"].size());
        EXPECT_GE(l["timeline"]["time"].size(), 2u);
        ASSERT_TRUE(l.contains("chart"));
        auto png = Read(std::filesystem::path(dirA) / l["chart"].get<std::string>());
        ASSERT_GT(png.size(), 8u);
        // A PNG file starts with an eight-byte signature whose bytes 1 to 3 are these letters;
        // byte 0 is not text.
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }
    const std::string html = Read(std::filesystem::path(dirA) / "index.html");
    for (const char* part :
         {"Per level record", "Share by final value", "Worth a look", "charts/level-1.png"})
        EXPECT_NE(html.find(part), std::string::npos) << part;

    // The same seed, another number of processes: the same report.
    auto b = RunGame("--simulate 5 --jobs 1 --seed 8 --report " + dirB, assets.env());
    ASSERT_EQ(b.exitCode, 0) << b.output;
    // The files are compared whole, so nothing in them may depend on the number of jobs, the
    // report directory or the time the run took.
    for (const char* file : {"report.csv", "report.json", "index.html"})
        EXPECT_EQ(Read(std::filesystem::path(dirA) / file), Read(std::filesystem::path(dirB) / file)) << file;
}

TEST(Simulation, InterruptedRunWritesWhatIsDone) {
    ScratchAssets assets("simulate-stop", kLevels);
    const std::string dir = assets.path("r");
    setenv("PA_ASSET_DIR", assets.assets.c_str(), 1);
    std::vector<std::string> args = {PA_EXECUTABLE, "--simulate", "200",      "--jobs", "2",
                                     "--seed",      "4",          "--report", dir};
    // The pointers lead into the strings of args, which must stay untouched until the spawn; the
    // closing null ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's output is dropped, as progress is read from the worker's log file instead.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, PA_EXECUTABLE, &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    // Wait until the first worker has begun its third level (so two are done), then Ctrl+C.
    auto log = std::filesystem::path(dir) / "logs" / "worker-1.log";
    // Counts the start lines in the log, one for each level begun. The whole file is read again on
    // each poll, because it grows meanwhile.
    auto started = [&] {
        std::string text = Read(log);
        int n = 0;
        for (size_t at = text.find("paint-arena "); at != std::string::npos;
             at = text.find("paint-arena ", at + 1))
            ++n;
        return n;
    };
    // Waits at most 1200 * 50 ms, one minute. After that the signal is sent anyway, and the checks
    // on the report decide.
    for (int i = 0; i < 1200 && started() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The run has to catch the signal and exit by itself; a process killed by SIGINT would fail
    // here. 130 is the shell convention of 128 plus signal number 2.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    setenv("PA_ASSET_DIR", PA_SOURCE_ASSETS, 1);

    auto doc = nlohmann::json::parse(Read(std::filesystem::path(dir) / "report.json"));
    EXPECT_TRUE(doc["interrupted"].get<bool>());
    const size_t done = doc["levels"].size();
    EXPECT_GE(done, 2u);
    EXPECT_LT(done, 200u);
    auto rows = CsvRows(Read(std::filesystem::path(dir) / "report.csv"));
    size_t expected = 0;
    // Summed over the levels actually listed, so it holds even if two workers leave a gap in the
    // numbers when stopped.
    for (const auto& l : doc["levels"]) expected += kPlayers[(l["level"].get<int>() - 1) % 3];
    EXPECT_EQ(rows.size(), expected + 1);
    EXPECT_NE(Read(std::filesystem::path(dir) / "index.html").find("interrupted"), std::string::npos);
}
