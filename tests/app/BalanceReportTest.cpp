// The balancing report's summary from made-up level outcomes: the spread of the winner's share,
// the wins by start position, the share by final value and the levels worth a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/BalanceReport.h"

namespace {

using nlohmann::json;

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

json Level(int level, int record, std::vector<json> players) {
    return {{"level", level},           {"record", record},
            {"seed", 1000 + level},     {"simulated", 40.0},
            {"results", json::array()}, {"timeline", {{"time", {0.0, 3.0}}, {"shares", {{0, 0}, {5, 6}}}}},
            {"players", players}};
}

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
    run.records = {LevelModel("Arena01", 2, false, 30), LevelModel("Arena02", 2, true, 45)};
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
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 11);  // the header and ten rows
    EXPECT_NE(csv.find("1,1,Arena01,2,false,30,1001,A,opponent 1,false,marker 2,1,20,150,1,0,2,0,1\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("You,you,true,user marker,2,10,5"), std::string::npos);

    const std::string html = Read(dir / "index.html");
    auto has = [&](const std::string& part) { EXPECT_NE(html.find(part), std::string::npos) << part; };
    // Record 1's winners: 20, 30, 40 % (min, quartiles by nearest rank, median, max).
    has("<td>20 %</td><td>30 %</td><td>30 %</td><td>40 %</td><td>40 %</td>");
    has("marker 2: 3 (100 %)");
    has("user marker: 0 (0 %)");
    has("Record 1 (Arena01): opponent 1 won all 3 runs.");
    has("Record 1 (Arena01): the player starting at marker 2 won all 3 runs.");
    // Level 2: nobody above 10 %, with the command that plays it again.
    has("Levels where nobody passes 10 %");
    has("<tr><td>2</td><td>2</td><td class=\"l\">Arena02</td><td>9 %</td>");
    has("paint-arena --headless --levels 1 --level 2 --seed 1002");
    has("level 6: the worker process ended during the level");
    // Final value 200 comes once, with a share of 40 %; 100–199 three times (20, 30, 30 %).
    has("<tr><td>200</td><td>1</td><td>40.0 %</td><td>1.0</td></tr>");
    has("<tr><td>100–199</td><td>3</td><td>26.7 %</td><td>1.0</td></tr>");

    auto doc = json::parse(Read(dir / "report.json"));
    EXPECT_EQ(doc["rows"].size(), 10u);
    EXPECT_EQ(doc["levels"].size(), 5u);
    EXPECT_EQ(doc["failures"].size(), 1u);
    std::filesystem::remove_all(dir);
}
