// The balancing report's summary from made-up level outcomes: the spread of the winner's share,
// the wins by start position, the share by final value and the levels worth a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "app/BalanceReport.h"
#include "app/BalanceReportCompare.h"

namespace {

using nlohmann::json;

// Hand-made worker results go through the report and comparison builders, and the texts that come
// out are checked against figures that can be worked out by hand. Player and Level build one
// result in the JSON shape the builders accept, with slot 0 for the user and a spawn of -1 for the
// user's own marker. The first test writes a report to disk and reads it back, the second damages
// one good result in many ways and expects each to be refused, and the third compares runs whose
// differences are known.
json Player(const std::string& name, bool user, int slot, int spawn, int place, int share, int value) {
    return {{"name", name},
            {"user", user},
            {"slot", slot},
            {"spawn", spawn},
            {"place", place},
            {"share", share},
            {"value", value},
            {"neutrals", 1},
            {"gates", {{"add", 1}, {"sub", 0}, {"mul", 2}, {"div", 0}}},
            {"color", {1.0, 0.0, 0.0}}};
}

// The seed follows from the number, so level 2 has seed 1002. The timeline is fixed at two times
// with two shares each, and the validator wants one share per player, so exactly two players must
// be passed.
json Level(int level, int record, std::vector<json> players) {
    return {{"level", level},           {"record", record},
            {"seed", 1000 + level},     {"simulated", 40.0},
            {"results", json::array()}, {"timeline", {{"time", {0.0, 3.0}}, {"shares", {{0, 0}, {5, 6}}}}},
            {"players", players}};
}

// A missing file gives an empty string rather than an exception, so the searches that follow fail
// and show what was expected.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(BalanceReport, SummaryShowsSpreadsSpawnWinsAndTheLevelsWorthALook) {
    ReportRun run;
    run.seed = 5;
    run.levels = 6;
    // Levels refer to these records by a number that starts at 1. In record 1 the user has the
    // marker of its own (spawn -1), while in record 2 the user takes one of the numbered ones.
    run.records = {GameLevel("Arena01", 2, false, 30), GameLevel("Arena02", 2, true, 45)};
    // Record 1: the opponent starting at marker 2 wins all three runs, with 20, 30 and 40 %.
    // Record 2: one level where nobody passes 10 %, one the user wins; and one that failed.
    std::vector<json> levels = {
        Level(1, 1, {Player("A", false, 1, 1, 1, 20, 150), Player("You", true, 0, -1, 2, 10, 5)}),
        Level(2, 2, {Player("B", false, 1, 0, 1, 9, 40), Player("You", true, 0, 1, 2, 8, 12)}),
        Level(3, 1, {Player("C", false, 1, 1, 1, 40, 200), Player("You", true, 0, -1, 2, 15, 60)}),
        Level(4, 2, {Player("D", false, 1, 1, 2, 20, 3), Player("You", true, 0, 0, 1, 30, 100)}),
        Level(5, 1, {Player("E", false, 1, 1, 1, 30, 120), Player("You", true, 0, -1, 2, 5, 1)}),
        {{"level", 6}, {"record", 2}, {"seed", 1006}, {"error", "the worker process ended during the level"}},
    };
    auto dir = std::filesystem::temp_directory_path() / ("pa-report-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(WriteBalanceReport(dir.string(), run, levels, error)) << error;

    const std::string csv = Read(dir / "report.csv");
    // Five levels with two players each give the ten rows; the failed level adds none.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 11);  // the header and ten rows
    // Spawn 1 is written as marker 2, as markers are counted from 1 here, and slot 1 as opponent
    // 1. After place 1, share 20 and value 150 come the gates in the order add, sub, mul, div (1,
    // 0, 2, 0) and then the neutrals.
    EXPECT_NE(csv.find("1,1,Arena01,2,false,30,1001,A,opponent 1,false,marker 2,1,20,150,1,0,2,0,1\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("You,you,true,user marker,2,10,5"), std::string::npos);

    const std::string html = Read(dir / "index.html");
    // Uses EXPECT, so one missing part does not hide the others. The parts include the markup
    // around the figures, so a change to the page's tables has to be followed here.
    auto has = [&](const std::string& part) { EXPECT_NE(html.find(part), std::string::npos) << part; };
    // Record 1's winners: 20, 30, 40 % (min, quartiles by nearest rank, median, max).
    has("<td>20 %</td><td>30 %</td><td>30 %</td><td>40 %</td><td>40 %</td>");
    has("marker 2: 3 (100 %)");
    // A start position without a win is still listed.
    has("user marker: 0 (0 %)");
    // This line goes by the player's slot and the next by the start position. In these runs both
    // belong to the same player, but they are separate findings.
    has("Record 1 (Arena01): opponent 1 won all 3 runs.");
    has("Record 1 (Arena01): the player starting at marker 2 won all 3 runs.");
    // Level 2: nobody above 10 %, with the command that plays it again.
    has("Levels where nobody passes 10 %");
    // The winner's 9 % decides. Level 1 is not meant although its user has only 10 %, because its
    // winner reached 20 %.
    has("<tr><td>2</td><td>2</td><td class=\"l\">Arena02</td><td>9 %</td>");
    // The command carries the level's own seed, 1002, not the run's seed 5.
    has("paint-arena --headless --levels 1 --level 2 --seed 1002");
    has("level 6: the worker process ended during the level");
    // Final value 200 comes once, with a share of 40 %; 100–199 three times (20, 30, 30 %).
    has("<tr><td>200</td><td>1</td><td>40.0 %</td><td>1.0</td></tr>");
    // The values 150, 120 and 100 fall into this band with shares of 20, 30 and 30 %, and 80 / 3
    // is 26.7. The band's lower end is included, as the 100 shows.
    has("<tr><td>100–199</td><td>3</td><td>26.7 %</td><td>1.0</td></tr>");

    auto doc = json::parse(Read(dir / "report.json"));
    EXPECT_EQ(doc["rows"].size(), 10u);
    // The failed level is kept out of the levels and counted under the failures.
    EXPECT_EQ(doc["levels"].size(), 5u);
    EXPECT_EQ(doc["failures"].size(), 1u);
    std::filesystem::remove_all(dir);
}

TEST(BalanceReport, ABadWorkerResultIsRefusedWithAMessage) {
    ReportRun run;
    run.seed = 5;
    run.levels = 4;
    run.records = {GameLevel("Arena01", 2, false, 30), GameLevel("Arena02", 2, true, 45)};
    const json good =
        Level(1, 1, {Player("A", false, 1, 1, 1, 20, 150), Player("You", true, 0, -1, 2, 10, 5)});
    std::string error;
    ReportTexts texts;
    // The unchanged result has to pass first; otherwise each case below could be refused for a
    // reason that has nothing to do with its change.
    ASSERT_TRUE(BuildBalanceReport(run, {good}, texts, error)) << error;

    // Each change damages one thing in a copy of the good result, and the message is only a part
    // of the expected text. Players are counted from 1 in the messages, so a change to players[1]
    // is reported as player 2. The limits come from the run above: 4 levels and 2 records, so
    // level 5 and record 3 are just past the end.
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* message;
    } cases[] = {
        {"not an object",
         [](json& l) {
             l = json::array({1, 2});
         },
         "a result is not a JSON object"},
        {"no level", [](json& l) { l.erase("level"); }, "has no \"level\""},
        {"level past the run", [](json& l) { l["level"] = 5; },
         "\"level\" is not a whole number from 1 to 4"},
        {"record out of range", [](json& l) { l["record"] = 3; },
         "\"record\" is not a whole number from 1 to 2"},
        {"record zero", [](json& l) { l["record"] = 0; }, "\"record\" is not a whole number from 1 to 2"},
        {"seed a text", [](json& l) { l["seed"] = "12"; }, "\"seed\" is not a whole number"},
        {"no players", [](json& l) { l.erase("players"); }, "has no \"players\""},
        {"empty players", [](json& l) { l["players"] = json::array(); }, "\"players\" does not hold 1 to 64"},
        {"share a text", [](json& l) { l["players"][1]["share"] = "10"; },
         "player 2 \"share\" is not a whole number"},
        {"share above 100", [](json& l) { l["players"][0]["share"] = 101; }, "player 1 \"share\""},
        {"user a number", [](json& l) { l["players"][0]["user"] = 1; },
         "player 1 \"user\" is not true or false"},
        {"gates missing one", [](json& l) { l["players"][0]["gates"].erase("mul"); },
         "player 1 gates has no \"mul\""},
        {"colour out of range", [](json& l) { l["players"][0]["color"][1] = 1e300; }, "\"color\" has a part"},
        {"colour short", [](json& l) { l["players"][0]["color"] = {0.5}; },
         "\"color\" does not have 3 parts"},
        {"timeline lengths", [](json& l) { l["timeline"]["time"].push_back(6.0); }, "timeline has as many"},
        {"share list too short", [](json& l) { l["timeline"]["shares"][0] = {1}; }, "one share per player"},
        {"result line a number", [](json& l) { l["results"] = {1}; }, "\"results\" holds something"},
        {"simulated negative", [](json& l) { l["simulated"] = -1; }, "\"simulated\" is not a number"},
        {"chart empty", [](json& l) { l["chart"] = ""; }, "\"chart\" is not a file name"},
        {"error a number",
         [](json& l) {
             l = {{"level", 1}, {"record", 1}, {"seed", 3}, {"error", 7}};
         },
         "\"error\" is not a text"},
    };
    for (const auto& c : cases) {
        json bad = good;
        c.change(bad);
        // Cleared so that a message left by the case before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(BuildBalanceReport(run, {bad}, texts, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // The check of a single result must refuse it by itself too, not only the building of a
        // whole report.
        EXPECT_FALSE(ValidateWorkerResult(bad, run, error)) << c.what;
    }
    // The same level twice is refused too; a failure line with the level's error is fine.
    EXPECT_FALSE(BuildBalanceReport(run, {good, good}, texts, error));
    // Each of the two results is valid alone; the clash shows only when they are looked at
    // together.
    EXPECT_NE(error.find("level 1 has two results"), std::string::npos) << error;
    EXPECT_TRUE(BuildBalanceReport(
        run, {good, {{"level", 2}, {"record", 2}, {"seed", 3}, {"error", "the worker process ended"}}}, texts,
        error))
        << error;
}

TEST(BalanceReport, ComparisonMarksOnlyDifferencesBeyondTheSeedsSpread) {
    ReportRun run;
    run.seed = 9;
    run.levels = 40;
    run.records = {GameLevel("Arena01", 2, false, 30)};
    // A: the user wins every level with 30 %; B: the opponent wins every level with 30 to 39 %;
    // C: like A, but the winner's share wobbles by a point from level to level.
    std::vector<json> a, b, c;
    for (int i = 1; i <= 40; ++i) {
        // The same numbers in each level, so side A has no spread at all: its winner's mean share
        // is exactly 30.
        a.push_back(
            Level(i, 1, {Player("A", false, 1, 1, 2, 20, 40), Player("You", true, 0, -1, 1, 30, 60)}));
        // Over 40 levels i % 10 takes each value from 0 to 9 four times, so the winner's mean
        // share is 34.5.
        b.push_back(Level(
            i, 1, {Player("A", false, 1, 1, 1, 30 + i % 10, 40), Player("You", true, 0, -1, 2, 20, 60)}));
        // The offset runs 0, +1, -1 from level 1 on. Thirteen full rounds cancel out and level 40
        // adds 0, so the mean is 30, as in A.
        c.push_back(Level(
            i, 1,
            {Player("A", false, 1, 1, 2, 20, 40), Player("You", true, 0, -1, 1, 30 + (i % 3) - 1, 60)}));
    }
    CompareSide sa{"assets", "00aa", run, a}, sb{"assets-b", "00bb", run, b}, sc{"assets-c", "00cc", run, c};
    // Indexes the figures as "scope: figure" for the checks below. The document is held in a
    // variable of its own because the loop's references point into it; looping over a part of the
    // temporary would leave them dangling.
    auto figures = [](const CompareTexts& t) {
        std::map<std::string, json> out;
        const json doc = json::parse(t.json);
        for (const json& f : doc["figures"])
            out[f["scope"].get<std::string>() + ": " + f["figure"].get<std::string>()] = f;
        return out;
    };
    auto ab = figures(BuildCompareReport(sa, sb, 500));
    // A name that is not in the report makes the map add a null entry, which equals neither the
    // number nor the verdict, so a renamed figure fails here.
    EXPECT_EQ(ab["overall: user wins"]["a"], 100.0);
    EXPECT_EQ(ab["overall: user wins"]["b"], 0.0);
    EXPECT_EQ(ab["overall: user wins"]["verdict"], "changed");
    EXPECT_EQ(ab["record 1: wins from marker 2"]["verdict"], "changed");
    // The difference is B minus A: 34.5 - 30 = 4.5, so a positive number means that B is higher.
    EXPECT_DOUBLE_EQ(ab["overall: winner's share, mean"]["difference"].get<double>(), 4.5);
    EXPECT_EQ(ab["overall: winner's share, mean"]["verdict"], "changed");
    // Low and high are the ends of the range around the difference; here it must contain 4.5,
    // while its exact width is left open.
    EXPECT_LE(ab["overall: winner's share, mean"]["low"].get<double>(), 4.5);
    EXPECT_GE(ab["overall: winner's share, mean"]["high"].get<double>(), 4.5);
    // A's shares do not vary, C's by a point around the same mean: within the spread.
    auto ac = figures(BuildCompareReport(sa, sc, 500));
    EXPECT_EQ(ac["overall: user wins"]["verdict"], "within spread");
    const json& mean = ac["overall: winner's share, mean"];
    // The range reaches to both sides of zero, so the seeds alone could explain the difference,
    // and the verdict must say so.
    EXPECT_LT(mean["low"].get<double>(), 0.0);
    EXPECT_GT(mean["high"].get<double>(), 0.0);
    EXPECT_EQ(mean["verdict"], "within spread");

    const std::string html = BuildCompareReport(sa, sb, 500).html;
    EXPECT_NE(html.find("<td class=\"l\">Record 1: Arena01</td><td class=\"l\">you won all 40</td><td "
                        "class=\"l\">opponent 1 won all 40</td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("changed ▼"), std::string::npos);
    // The same runs give the same page (the bootstrap's draws come from the run's seed).
    EXPECT_EQ(BuildCompareReport(sa, sb, 500).html, html);
}
