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
#include <set>
#include <sstream>
#include <thread>

#include "AppRun.h"
#include "app/Simulation.h"

// POSIX leaves the declaration of environ to the program. The interrupted-run test hands it to
// posix_spawn, so the child sees the PA_ASSET_DIR set just before.
extern char** environ;

namespace {

// Runs longer than three levels go round these records again: level l plays record (l - 1) % 3 +
// 1, so level 4 is record 1 once more.
const char* kLevels = R"([
  {"テンプレート名": "Arena01", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間": 4},
  {"テンプレート名": "Arena03", "プレイヤー数": 4, "ユーザーランダム配置": true, "時間": 5},
  {"テンプレート名": "Arena02", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 4}
])";
// Player counts of the kLevels records, in the same order; a change there must be made here too.
// Five levels give 2 + 4 + 3 + 2 + 4 = 15 report rows.
const int kPlayers[] = {2, 4, 3};

// Binary mode keeps the bytes as they are for the byte-for-byte comparisons. A file that cannot be
// opened reads as an empty string, which lets the interrupted-run test poll a log that does not
// exist yet.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at every comma and knows no quoting, so a cell must not hold a comma itself. A newline at
// the end of the text adds no row, which the row counts below rely on; an empty cell at the end of
// a line is dropped.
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
    // 2^53 is the limit up to which a double holds every integer exactly.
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
    // A name that is not in the header gives head.size(), one past the last column, which the
    // check on the largest index then catches for all seven at once.
    auto col = [&](const char* name) { return std::find(head.begin(), head.end(), name) - head.begin(); };
    const size_t level = col("level"), record = col("record"), seed = col("seed"), player = col("player"),
                 place = col("place"), share = col("share"), user = col("user");
    ASSERT_LT(std::max({level, record, seed, player, place, share, user}), head.size());
    size_t expected = 0;
    for (int l = 1; l <= 5; ++l) expected += kPlayers[(l - 1) % 3];
    ASSERT_EQ(rows.size(), expected + 1);

    // Each level played alone with its record and seed logs the same places and shares.
    std::map<int, std::vector<const std::vector<std::string>*>> byLevel;
    // Starts at 1 to skip the header. The map holds pointers into rows, so rows must not change
    // from here on.
    for (size_t i = 1; i < rows.size(); ++i) byLevel[std::stoi(rows[i][level])].push_back(&rows[i]);
    ASSERT_EQ(byLevel.size(), 5u);
    // Group 1 is the place, 3 the name and 4 the share: "[Result] 2nd Some Name 31% (you)" gives
    // 2, "Some Name" and 31. The name may hold spaces, since the last number before the percent
    // sign ends it.
    static const std::regex resultLine(R"(\[Result\] (\d+)(st|nd|rd|th) (.+) (\d+)%( \(you\))?)");
    // Levels 2 and 5 both play record 2, (5 - 1) % 3 + 1 = 2, but with the seeds of their own
    // rows, so a replay that ignored the seed could not be relied on to match both.
    for (int l : {1, 2, 5}) {
        const auto& first = *byLevel[l].front();
        EXPECT_EQ(std::stoi(first[record]), (l - 1) % 3 + 1);
        // --level gets the record, not the number of the level in the run: level 5 is played again
        // as record 2, and the seed from its row makes it the same game.
        auto alone = RunGame("--headless --levels 1 --level " + first[record] + " --seed " + first[seed],
                             assets.env());
        ASSERT_EQ(alone.exitCode, 0) << alone.output;
        // Keyed by name, so two players of one name would fall together and the size check after
        // the loop would fail.
        std::map<std::string, std::pair<std::string, std::string>> logged;  // name -> place, share
        for (const auto& line : ResultLines(GameLines(alone))) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, resultLine)) << line;
            logged[m[3]] = {m[1], m[4]};
        }
        ASSERT_EQ(logged.size(), byLevel[l].size()) << "level " << l;
        for (const auto* row : byLevel[l]) {
            // Looked up with count first, because operator[] would add an empty entry for a
            // missing player and hide the cause.
            ASSERT_TRUE(logged.count((*row)[player])) << (*row)[player];
            // Places and shares are compared as the text that was printed, so both outputs must
            // round in the same way.
            EXPECT_EQ(logged[(*row)[player]].first, (*row)[place]) << "level " << l;
            EXPECT_EQ(logged[(*row)[player]].second, (*row)[share]) << "level " << l;
        }
    }

    // The JSON holds the same rows, each level's result lines and its territory timeline; a few
    // levels have their chart as a picture.
    auto doc = nlohmann::json::parse(Read(std::filesystem::path(dirA) / "report.json"));
    // No + 1 here: unlike the CSV, the JSON rows have no header among them.
    EXPECT_EQ(doc["rows"].size(), expected);
    ASSERT_EQ(doc["levels"].size(), 5u);
    for (const auto& l : doc["levels"]) {
        EXPECT_EQ(l["results"].size(), l["timeline"]["players"].size());
        EXPECT_GE(l["timeline"]["time"].size(), 2u);
        ASSERT_TRUE(l.contains("chart"));
        // The chart path in the JSON is relative to the report folder, so the folder can be moved
        // as a whole.
        auto png = Read(std::filesystem::path(dirA) / l["chart"].get<std::string>());
        ASSERT_GT(png.size(), 8u);
        // A PNG file starts with an eight-byte signature whose first byte is not a letter; "PNG"
        // is bytes 1 to 3. The size check before keeps substr within the data.
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }
    const std::string html = Read(std::filesystem::path(dirA) / "index.html");
    for (const char* part :
         {"Per level record", "Share by final value", "Worth a look", "charts/level-1.png"})
        EXPECT_NE(html.find(part), std::string::npos) << part;

    // The same seed, another number of processes: the same report.
    auto b = RunGame("--simulate 5 --jobs 1 --seed 8 --report " + dirB, assets.env());
    ASSERT_EQ(b.exitCode, 0) << b.output;
    for (const char* file : {"report.csv", "report.json", "index.html"})
        EXPECT_EQ(Read(std::filesystem::path(dirA) / file), Read(std::filesystem::path(dirB) / file)) << file;
}

TEST(Simulation, InterruptedRunWritesWhatIsDone) {
    ScratchAssets assets("simulate-stop", kLevels);
    const std::string dir = assets.path("r");
    // The game is started here without RunGame, so the asset folder has to go into this process's
    // own environment for the child to inherit. It is set back once the child has ended.
    setenv("PA_ASSET_DIR", assets.assets.c_str(), 1);
    // 200 levels leave plenty still to play when the signal comes. The strings own the bytes that
    // argv points to, so args must not change after argv is filled.
    std::vector<std::string> args = {PA_EXECUTABLE, "--simulate", "200",      "--jobs", "2",
                                     "--seed",      "4",          "--report", dir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // posix_spawn finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Applied in the child only: its standard output and error go to /dev/null while the test's
    // own stay open.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // Started directly and not through a shell, so pid is the game itself and the signal below
    // reaches it. posix_spawn returns the error number, not -1, when it fails.
    ASSERT_EQ(posix_spawn(&pid, PA_EXECUTABLE, &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    // Wait until the first worker has begun its third level (so two are done), then Ctrl+C.
    auto log = std::filesystem::path(dir) / "logs" / "worker-1.log";
    // Counts how often "paint-arena " stands in the worker's log, taken as one for each level
    // begun. A log that is not there yet counts as 0, so polling can start at once.
    auto started = [&] {
        std::string text = Read(log);
        int n = 0;
        for (size_t at = text.find("paint-arena "); at != std::string::npos;
             at = text.find("paint-arena ", at + 1))
            ++n;
        return n;
    };
    // At most 1200 waits of 50 ms, about a minute, so a game that hangs at the start cannot hold
    // up the test for ever.
    for (int i = 0; i < 1200 && started() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Only the main process gets the signal; Ctrl+C in a terminal would go to the whole foreground
    // group, workers included. Stopping the workers is therefore left to the game here.
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // True only if the process ended by itself: the game must catch the signal, write its report
    // and exit, not be killed by it.
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is the shell convention for a run ended by Ctrl+C: 128 plus 2, the number of SIGINT.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    setenv("PA_ASSET_DIR", PA_SOURCE_ASSETS, 1);

    auto doc = nlohmann::json::parse(Read(std::filesystem::path(dir) / "report.json"));
    EXPECT_TRUE(doc["interrupted"].get<bool>());
    const size_t done = doc["levels"].size();
    // Two levels were over when the third began, so fewer would mean finished work was lost. The
    // upper bound shows the run really was cut short.
    EXPECT_GE(done, 2u);
    EXPECT_LT(done, 200u);
    auto rows = CsvRows(Read(std::filesystem::path(dir) / "report.csv"));
    size_t expected = 0;
    // The levels are read from the report and not counted up from 1, because with two workers the
    // finished ones may have gaps. Levels 1, 2 and 4, say, would need 2 + 4 + 2 = 8 rows.
    for (const auto& l : doc["levels"]) expected += kPlayers[(l["level"].get<int>() - 1) % 3];
    EXPECT_EQ(rows.size(), expected + 1);
    EXPECT_NE(Read(std::filesystem::path(dir) / "index.html").find("interrupted"), std::string::npos);
}

namespace {

// Levels of 2 and 3 s: a shard of a few levels plays in well under a second.
const char* kShortLevels = R"([
  {"テンプレート名": "Arena01", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間": 2},
  {"テンプレート名": "Arena03", "プレイヤー数": 4, "ユーザーランダム配置": true, "時間": 3},
  {"テンプレート名": "Arena02", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 2}
])";

namespace fs = std::filesystem;

// Every file of a report folder but the workers' logs, by path.
std::map<std::string, std::string> ReportFiles(const fs::path& dir) {
    std::map<std::string, std::string> files;
    // The first part of the relative path decides: logs/worker-1.log is left out,
    // charts/level-1.png is kept. The map sorts by path, so the order in which the folder is
    // walked does not matter.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && fs::relative(e.path(), dir).begin()->string() != "logs")
            files[fs::relative(e.path(), dir).string()] = Read(e.path());
    return files;
}

// Quotes a path for the command line, so that spaces do not split it. The path must hold no single
// quote itself, as that would end the quoting early.
std::string Quote(const std::string& path) {
    return "'" + path + "'";
}

}  // namespace

TEST(Simulation, ShardsMergeIntoTheWholeRunsReportByteForByte) {
    ScratchAssets assets("shards", kShortLevels);
    // Must match the 11 written out in the command lines below.
    const int levels = 11;
    auto whole = RunGame("--simulate 11 --jobs 3 --seed 21 --report " + assets.path("whole"), assets.env());
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    const auto expected = ReportFiles(assets.path("whole"));
    // Makes sure the reference has the files that matter, so that the comparisons further down
    // cannot pass on a folder with little in it.
    for (const char* file : {"report.csv", "report.json", "index.html", "results.json", "charts/level-1.png"})
        EXPECT_TRUE(expected.count(file)) << file;

    // Several ways to cut the run, each merged with the shards given in another order.
    for (int shards : {2, 4, 11}) {
        SCOPED_TRACE("shards " + std::to_string(shards));
        std::vector<std::string> dirs;
        std::set<int> played;
        // Counts down, so the merge gets the last shard first and must sort the levels itself.
        for (int k = shards; k >= 1; --k) {
            dirs.push_back(assets.path("s" + std::to_string(shards) + "-" + std::to_string(k)));
            auto r = RunGame("--simulate 11 --jobs 2 --seed 21 --shard " + std::to_string(k) + "/" +
                                 std::to_string(shards) + " --report " + dirs.back(),
                             assets.env());
            ASSERT_EQ(r.exitCode, 0) << r.output;
            // Shard k plays levels k, k + M, …, each with the whole run's seed for it.
            auto doc = nlohmann::json::parse(Read(fs::path(dirs.back()) / "report.json"));
            for (const auto& l : doc["levels"]) {
                const int level = l["level"].get<int>();
                // With 4 shards, level 7 belongs to shard (7 - 1) % 4 + 1 = 3.
                EXPECT_EQ((level - 1) % shards + 1, k) << level;
                EXPECT_EQ(l["seed"].get<uint64_t>(), LevelSeed(21, level));
                // insert reports false for a level that is already there, so no two shards may
                // play the same one. The size check after the loop then shows that none was left
                // out.
                EXPECT_TRUE(played.insert(level).second) << level;
            }
        }
        EXPECT_EQ(played.size(), static_cast<size_t>(levels));
        std::string args;
        for (const auto& d : dirs) args += " " + d;
        const std::string out = assets.path("merged-" + std::to_string(shards));
        auto m = RunGame("--merge" + args + " --report " + out, assets.env());
        ASSERT_EQ(m.exitCode, 0) << m.output;
        // Compares the set of paths as well as the bytes: a file too many or too few fails just
        // like a changed one.
        EXPECT_EQ(ReportFiles(out), expected);
    }
}

TEST(Simulation, MergeRefusesWhatDoesNotBelongAndWritesNothing) {
    ScratchAssets assets("merge-refuse", kShortLevels);
    // Uses EXPECT and not ASSERT, because a fatal assertion cannot stand in a function that
    // returns a value.
    auto shard = [&](const std::string& name, int k, const std::string& extra = "",
                     const std::string& env = "") {
        auto r = RunGame("--simulate 6 --jobs 2 --seed 5 --shard " + std::to_string(k) + "/3 --report " +
                             assets.path(name) + extra,
                         env.empty() ? assets.env() : env);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return assets.path(name);
    };
    const std::string s1 = shard("s1", 1), s2 = shard("s2", 2), s3 = shard("s3", 3);
    // The same shard number as s2 but another seed, so only the seed tells the two apart.
    const std::string otherSeed = assets.path("seed9");
    ASSERT_EQ(RunGame("--simulate 6 --seed 9 --shard 2/3 --report " + otherSeed, assets.env()).exitCode, 0);
    // Other content: one layout changed by a byte.
    ScratchAssets other("merge-refuse-other", kShortLevels);
    // A newline at the end leaves the JSON's meaning as it was. The merge must refuse the shard
    // because the bytes differ, not because the level plays otherwise.
    std::ofstream(other.assets / "LevelViews" / "Arena02.json", std::ios::app) << "\n";
    const std::string otherContent = assets.path("content");
    ASSERT_EQ(RunGame("--simulate 6 --seed 5 --shard 3/3 --report " + otherContent, other.env()).exitCode, 0);

    // Each kind of damage is done to a fresh copy, so s1, s2 and s3 stay good for the other cases.
    auto copyOf = [&](const std::string& from, const std::string& name, auto&& change) {
        const std::string to = assets.path(name);
        fs::copy(from, to, fs::copy_options::recursive);
        change(fs::path(to));
        return to;
    };
    auto edit = [](const fs::path& file, const std::string& from, const std::string& to) {
        std::string text = Read(file);
        size_t at = text.find(from);
        // Without this check a text that is no longer in the file would leave the copy undamaged,
        // and the case would fail later for no visible reason.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    };
    const std::string cut = copyOf(s2, "cut", [](const fs::path& d) {
        fs::resize_file(d / "results.json", fs::file_size(d / "results.json") / 2);
    });
    // Puts a 1 in front of the first share, so 42 would become 142. The file still parses, and
    // only its checksum can show the change.
    const std::string changed = copyOf(
        s2, "changed", [&](const fs::path& d) { edit(d / "results.json", "\"share\":", "\"share\":1"); });
    // Level 1 belongs to shard 1, so its picture is in s1. One byte more at the end is enough to
    // break the checksum.
    const std::string chart = copyOf(s1, "chart", [](const fs::path& d) {
        std::ofstream(d / "charts" / "level-1.png", std::ios::binary | std::ios::app) << "x";
    });
    const std::string version = copyOf(s2, "version", [&](const fs::path& d) {
        edit(d / "results.json", "\"version\":\"", "\"version\":\"0.0.");
    });
    const std::string noResults =
        copyOf(s2, "none", [](const fs::path& d) { fs::remove(d / "results.json"); });
    // A field of the wrong type (a number where the format's name goes) is a damaged file, not a
    // fault of the merge.
    const std::string badFormat = copyOf(s2, "format", [&](const fs::path& d) {
        std::ifstream in(d / "results.json", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Closed before the same file is opened again for writing.
        in.close();
        const size_t at = text.find("\"format\":\"");
        ASSERT_NE(at, std::string::npos);
        // "format":" with its quotes is 10 characters long, so at + 10 is the first character of
        // the value and the search finds the quote that closes it.
        const size_t end = text.find('"', at + 10);
        text.replace(at, end + 1 - at, "\"format\":5");
        std::ofstream(d / "results.json", std::ios::binary | std::ios::trunc) << text;
    });

    // An earlier merged report in the output folder: a refused merge leaves it as it was.
    const std::string out = assets.path("out");
    ASSERT_EQ(RunGame("--merge " + s1 + " " + s2 + " " + s3 + " --report " + out, assets.env()).exitCode, 0);
    // Taken once, after the good merge; each refused merge below is held against it.
    const auto before = ReportFiles(out);

    struct Case {
        const char* what;
        std::vector<std::string> dirs;
        std::vector<std::string> named;  // what the message must name
    } cases[] = {
        {"a shard missing", {s1, s3}, {"shard 2 of 3 is missing"}},
        {"a shard twice", {s1, s2, s3, s2}, {"shard 2/3 comes more than once", s2}},
        {"another seed", {s1, otherSeed, s3}, {otherSeed, "seed 9", "seed 5"}},
        {"other content", {s1, s2, otherContent}, {otherContent, "LevelViews/Arena02.json changed"}},
        {"another game version", {s1, version, s3}, {version, "paint-arena 0.0."}},
        {"a cut results file", {s1, cut, s3}, {cut + "/results.json is damaged"}},
        {"a changed result", {s1, changed, s3}, {changed + "/results.json is damaged", "checksum"}},
        {"a changed chart", {chart, s2, s3}, {"level-1.png does not match its checksum"}},
        {"not a shard", {s1, noResults, s3}, {noResults + " is not a report of a balancing run"}},
        {"a field of the wrong type", {s1, badFormat, s3}, {badFormat + "/results.json is damaged"}},
        {"the output among the inputs",
         {s1, s2, s3, out},
         {out + " is the folder the merged report goes to"}},
    };
    // The cases share one output folder and run one after the other, so each must leave it
    // untouched for the next to start from the same state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string args;
        for (const auto& d : c.dirs) args += " " + d;
        auto r = RunGame("--merge" + args + " --report " + out, assets.env());
        // A refused merge exits with 1; wrong arguments exit with 2, as the argument test below
        // checks.
        EXPECT_EQ(r.exitCode, 1) << r.output;
        for (const auto& n : c.named) EXPECT_NE(r.output.find(n), std::string::npos) << n << "\n" << r.output;
        EXPECT_NE(r.output.find("nothing was written"), std::string::npos) << r.output;
        EXPECT_EQ(ReportFiles(out), before);
    }

    // An interrupted shard is refused too (it holds fewer levels than its share).
    const std::string stopped = copyOf(s3, "stopped", [&](const fs::path& d) {
        edit(d / "results.json", "\"interrupted\":false", "\"interrupted\":true");
    });
    auto r = RunGame("--merge " + s1 + " " + s2 + " " + stopped + " --report " + out, assets.env());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find(stopped + " (shard 3/3) was interrupted"), std::string::npos) << r.output;
    EXPECT_EQ(ReportFiles(out), before);
}

TEST(Simulation, ReportFolderKeepsWhatTheRunDidNotMake) {
    ScratchAssets assets("report-dir", kShortLevels);
    // A folder name with spaces: the report goes into it, and nothing beside it is touched.
    const fs::path parent = assets.dir / "reports";
    fs::create_directories(parent);
    // If the path were split at its space, the report would go to this name. The file's content
    // and the list of the parent folder show that it did not.
    std::ofstream(parent / "My") << "mine";
    const fs::path spaced = parent / "My Reports";
    auto r = RunGame("--simulate 4 --jobs 2 --seed 3 --report " + Quote(spaced.string()), assets.env());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Read(parent / "My"), "mine");
    EXPECT_EQ(Read(spaced / "charts" / "level-1.png").substr(1, 3), "PNG");
    std::set<std::string> beside;
    for (const auto& e : fs::directory_iterator(parent)) beside.insert(e.path().filename().string());
    EXPECT_EQ(beside, (std::set<std::string>{"My", "My Reports"}));

    // An earlier report of ours is written over; a file of the user's inside it is kept.
    std::ofstream(spaced / "logs" / "notes.txt") << "keep";
    // Named like a chart the game makes, but this run has only three levels and would not write
    // over it. It can only be gone if old charts are cleared.
    std::ofstream(spaced / "charts" / "level-99.png") << "old";
    r = RunGame("--simulate 3 --jobs 1 --seed 3 --report " + Quote(spaced.string()), assets.env());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Read(spaced / "logs" / "notes.txt"), "keep");
    EXPECT_FALSE(fs::exists(spaced / "charts" / "level-99.png"));  // an earlier run's picture
    EXPECT_EQ(nlohmann::json::parse(Read(spaced / "report.json"))["levels_asked"], 3);

    // Any other folder with something in it is refused and left as it was; so is a link in
    // place of charts/.
    const fs::path foreign = assets.dir / "foreign";
    fs::create_directories(foreign / "logs");
    // A file name the game uses too, in a folder that is no report: the name alone must not make
    // the folder count as an earlier run.
    std::ofstream(foreign / "logs" / "worker-1.log") << "a log of something else";
    const fs::path linked = assets.dir / "linked";
    // A copy of a real report, which would be accepted as it stands; the link put in place of
    // charts/ is the only reason to refuse it.
    fs::copy(spaced, linked, fs::copy_options::recursive);
    fs::remove_all(linked / "charts");
    fs::create_directories(assets.dir / "elsewhere");
    // Has the name of the first chart, so a run that followed the link would write over it.
    std::ofstream(assets.dir / "elsewhere" / "level-1.png") << "not ours";
    fs::create_directory_symlink(assets.dir / "elsewhere", linked / "charts");
    for (const fs::path& dir : {foreign, linked}) {
        SCOPED_TRACE(dir.string());
        r = RunGame("--simulate 2 --seed 3 --report " + dir.string(), assets.env());
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(dir.string()), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("nothing"), std::string::npos) << r.output;
    }
    EXPECT_EQ(Read(foreign / "logs" / "worker-1.log"), "a log of something else");
    EXPECT_EQ(Read(assets.dir / "elsewhere" / "level-1.png"), "not ours");
}

TEST(Simulation, CompareSetsTwoContentFoldersSideBySide) {
    ScratchAssets a("compare-a", kLevels);
    // B: record 1 has a third player; everything else as in A.
    ScratchAssets b("compare-b", R"([
  {"テンプレート名": "Arena01", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 4},
  {"テンプレート名": "Arena03", "プレイヤー数": 4, "ユーザーランダム配置": true, "時間": 5},
  {"テンプレート名": "Arena02", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 4}
])");
    const fs::path out = a.dir / "ab";
    auto r = RunGame("--simulate 9 --jobs 3 --seed 12 --compare " + a.assets.string() + " " +
                         b.assets.string() + " --report " + out.string(),
                     a.env());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Each side's own report is the one a plain run on that content writes.
    auto aloneB = RunGame("--simulate 9 --jobs 2 --seed 12 --report " + (b.dir / "alone").string(), b.env());
    ASSERT_EQ(aloneB.exitCode, 0) << aloneB.output;
    for (const char* file : {"report.csv", "report.json", "index.html"})
        EXPECT_EQ(Read(out / "b" / file), Read(b.dir / "alone" / file)) << file;

    auto doc = nlohmann::json::parse(Read(out / "compare.json"));
    EXPECT_EQ(doc["levels_paired"], 9);
    std::map<std::string, nlohmann::json> figures;
    // Keys join scope and figure, as in "record 2: winner's share, mean", since the same figure
    // comes up under several scopes.
    for (const auto& f : doc["figures"])
        figures[f["scope"].get<std::string>() + ": " + f["figure"].get<std::string>()] = f;
    // Records 2 and 3 are the same on both sides: the same seeds give the same outcomes.
    for (const char* scope : {"record 2", "record 3"}) {
        const auto& f = figures.at(std::string(scope) + ": winner's share, mean");
        EXPECT_EQ(f["a"], f["b"]) << scope;
        EXPECT_EQ(f["verdict"], "within spread") << scope;
    }
    // Record 1 has a third player only in B: opponent 2 wins there sometimes or never, and
    // its row exists for B alone.
    ASSERT_TRUE(figures.count("record 1: wins by opponent 2"));
    EXPECT_EQ(figures["record 1: wins by opponent 2"]["a"], 0.0);
    const std::string html = Read(out / "index.html");
    for (const char* part : {"How to read this page", "paired bootstrap", "Records one player always wins",
                             "Overall", "Record 1: Arena01", "B − A", "<svg", "a/index.html"})
        EXPECT_NE(html.find(part), std::string::npos) << part;
    EXPECT_NE(Read(out / "compare.csv").find("scope,figure,unit,levels,a,b,difference,low,high,verdict\n"),
              std::string::npos);
}

TEST(Simulation, ShardAndCompareArgumentsAreChecked) {
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--simulate 5 --shard 2/3", "--shard needs --seed"},
        {"--simulate 5 --seed 1 --shard 4/3", "--shard takes K/M"},
        {"--simulate 5 --seed 1 --shard 0/3", "--shard takes K/M"},
        {"--simulate 5 --seed 1 --shard 2", "--shard takes K/M"},
        {"--seed 1 --shard 1/2", "--shard goes with --simulate"},
        {"--merge --report x", "--merge needs the shards' report folders"},
        {"--simulate 3 --merge a b", "--merge cannot be combined"},
        {"--compare a", "--compare needs a value"},
        {"--compare a b", "--compare goes with --simulate"},
    };
    for (const auto& c : cases) {
        // Each of these must be refused for its arguments alone, so no scratch assets are set up.
        auto r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(Simulation, WorkerTakesJsonJobLinesAndRefusesOthers) {
    ScratchAssets assets("worker-jobs", kShortLevels);
    // A chart path with spaces, a quote and a semicolon reaches the worker whole.
    const fs::path dir = assets.dir / "a b; c";
    fs::create_directories(dir);
    const std::string chart = (dir / "it's level 1.png").string();
    nlohmann::json job = {{"level", 1}, {"record", 2}, {"seed", 77}, {"chart", chart}};
    // dump() without an indent writes no line breaks, which keeps the job on the one line the
    // worker reads.
    std::ofstream(assets.dir / "good.jobs") << job.dump() << "\n";
    auto r = RunGame("--simulate-worker < " + assets.path("good.jobs"), assets.env());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json out;
    // The worker's output may hold other lines too, so only those starting with a brace are
    // parsed, and the last one counts.
    for (const auto& line : r.lines())
        if (!line.empty() && line[0] == '{') out = nlohmann::json::parse(line);
    ASSERT_TRUE(out.is_object()) << r.output;
    EXPECT_EQ(out["level"], 1);
    EXPECT_EQ(out["record"], 2);
    EXPECT_EQ(out["chart"], chart);
    EXPECT_EQ(Read(chart).substr(1, 3), "PNG");
    // A path cut at its first space would have left something named "a" here.
    EXPECT_FALSE(fs::exists(assets.dir / "a"));

    // Beside the plain-text and array forms, each line has one thing wrong: no seed, a negative
    // seed, a record given as text, or a chart that is a number.
    const char* bad[] = {
        "1 1 5 -",  // the old whitespace-split form
        R"({"level": 1, "record": 1})",
        R"({"level": 1, "record": 1, "seed": -1})",
        R"({"level": 1, "record": "1", "seed": 5})",
        R"({"level": 1, "record": 1, "seed": 5, "chart": 3})",
        R"([1, 1, 5])",
    };
    for (const char* line : bad) {
        // Truncated each time, so the worker sees this line alone and the refusal can only be
        // about it.
        std::ofstream(assets.dir / "bad.jobs", std::ios::trunc) << line << "\n";
        r = RunGame("--simulate-worker < " + assets.path("bad.jobs"), assets.env());
        EXPECT_EQ(r.exitCode, 2) << line << "\n" << r.output;
        EXPECT_NE(r.output.find("bad job line"), std::string::npos) << line << "\n" << r.output;
    }
}
