// The territory timeline: the presenter keeps every live ranking of a level and the final one,
// and the result screen's chart draws them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

#include "GameFixture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiDrawList.h"
#include "game/presentation/Presenter.h"
#include "game/scene/ViewController.h"
#include "game/views/ResultView.h"
#include "game/views/TerritoryChartView.h"

namespace {

// Runs after the scene entry in every frame: when the presenter has just taken a live ranking,
// ranks the same paint texture again and keeps both for the test to compare.
class TimelineWatcher : public engine::Component {
  public:
    GameRun* run = nullptr;
    size_t seen = 0;
    std::vector<std::pair<TerritorySample, std::map<std::string, int>>> checked;

    void Update() override {
        Presenter* p = run->presenter();
        if (!p) return;
        const LevelStats& stats = p->levelStats();
        if (stats.timeline().size() < seen) seen = 0;  // a new level
        if (stats.finished() || stats.timeline().size() == seen) return;
        seen = stats.timeline().size();
        std::map<std::string, int> live;
        for (const auto& row : p->CalcRanking()) live[row.name] = row.value;
        checked.emplace_back(stats.timeline().back(), live);
    }
};

}  // namespace

TEST(TerritoryTimeline, SamplesAreTheLiveRankingsEveryThreeSecondsAndEndWithTheResult) {
    GameRun run;
    ASSERT_TRUE(run.Start(11, {Level("Arena02", 3, true, 14)}));
    auto* watcher = run.ctx->scene().CreateObject("Watcher")->AddComponent<TimelineWatcher>();
    watcher->run = &run;
    ASSERT_TRUE(run.RunLevels(1, 40));

    const LevelStats& stats = run.presenter()->endedLevelStats();
    const auto& players = stats.players();
    ASSERT_EQ(players.size(), 3u);
    const auto& timeline = stats.timeline();
    ASSERT_TRUE(stats.finished());
    // Live rankings at about 0, 3, 6, 9 and 12 s of play, then the final one at the end.
    ASSERT_EQ(timeline.size(), 6u);
    EXPECT_LT(timeline[0].time, 0.1f);
    for (size_t i = 1; i + 1 < timeline.size(); ++i)
        EXPECT_NEAR(timeline[i].time - timeline[i - 1].time, 3.0f, 0.05f) << i;
    EXPECT_FLOAT_EQ(timeline.back().time, 14.0f);

    // Each live sample holds exactly what the ranking of that frame gave each player.
    ASSERT_EQ(watcher->checked.size(), timeline.size() - 1);
    for (const auto& [sample, live] : watcher->checked) {
        ASSERT_EQ(sample.shares.size(), players.size());
        for (size_t i = 0; i < players.size(); ++i) EXPECT_EQ(sample.shares[i], live.at(players[i].name));
    }
    // Somebody painted something by the end.
    int total = 0;
    for (int s : timeline.back().shares) total += s;
    EXPECT_GT(total, 0);

    // The last sample is the result list the game logged.
    static const std::regex row(R"(\[Result\] (\d+)(st|nd|rd|th) (.+) (\d+)%( \(you\))?)");
    std::map<std::string, std::pair<int, int>> logged;
    for (const auto& line : run.Log()) {
        std::smatch m;
        if (std::regex_match(line, m, row)) logged[m[3]] = {std::stoi(m[1]), std::stoi(m[4])};
    }
    ASSERT_EQ(logged.size(), players.size());
    for (size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(timeline.back().shares[i], logged.at(players[i].name).second);
        EXPECT_EQ(players[i].share, logged.at(players[i].name).second);
        EXPECT_EQ(players[i].place, logged.at(players[i].name).first);
    }
}

TEST(TerritoryTimeline, ResultChartDrawsOneLinePerPlayerInTheirColours) {
    GameRun run;
    ASSERT_TRUE(run.Start(3, {Level("Arena01", 2, false, 8)}));
    ASSERT_TRUE(run.RunLevels(1, 30));
    auto* chart =
        run.vc->uiViews().resultView()->sceneObject().GetComponentInChildren<TerritoryChartView>(true);
    ASSERT_NE(chart, nullptr);
    const LevelStats& stats = run.presenter()->endedLevelStats();
    ASSERT_EQ(chart->series().size(), stats.players().size());
    int largest = 0;
    for (const auto& s : stats.timeline())
        for (int v : s.shares) largest = std::max(largest, v);
    EXPECT_EQ(chart->topShare(), std::min(100, (largest / 10 + 1) * 10));
    EXPECT_FLOAT_EQ(chart->duration(), 8.0f);
    // The user's line comes last, drawn on top.
    EXPECT_TRUE(chart->series().back().isUser);
    for (const auto& series : chart->series()) {
        EXPECT_EQ(series.points.size(), stats.timeline().size());
        bool known = false;
        for (const auto& p : stats.players())
            known |=
                p.color.r == series.color.r && p.color.g == series.color.g && p.color.b == series.color.b;
        EXPECT_TRUE(known);
    }

    // Every vertex of the chart lies inside its rectangle, and each player's colour is drawn.
    engine::UiDrawList list;
    chart->Populate(list, 1);
    engine::Vector3 c[4];
    chart->uiRect()->GetWorldCorners(c);
    ASSERT_GT(list.quadCount(), 2 * stats.timeline().size());
    for (const auto& v : list.vertices()) {
        EXPECT_GE(v.position.x, c[0].x - 0.01f);
        EXPECT_LE(v.position.x, c[2].x + 0.01f);
        EXPECT_GE(v.position.y, c[0].y - 0.01f);
        EXPECT_LE(v.position.y, c[2].y + 0.01f);
    }
    for (const auto& series : chart->series()) {
        bool drawn = false;
        for (const auto& v : list.vertices())
            drawn |= v.color.r == series.color.r && v.color.g == series.color.g &&
                     v.color.b == series.color.b && v.color.a == 1;
        EXPECT_TRUE(drawn);
    }
}
