// Whole games: the level sequence, its log, its result lists and its reproducibility.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "GameFixture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextLabel.h"
#include "game/presentation/Presenter.h"
#include "game/scene/ViewController.h"
#include "game/views/TimerView.h"
#include "kit/GameCycles/IGameRule.h"

namespace {

// One parsed line of a result list: value is the share in whole percent, and user tells whether
// the line carried the "(you)" mark.
struct ResultRow {
    int rank;
    std::string name;
    int value;
    bool user;
};

// The result lists the game logged, one per ended level.
std::vector<std::vector<ResultRow>> ResultLists(const std::vector<std::string>& log) {
    // "[Result] 2nd You 35% (you)" gives rank 2, name "You", value 35 and the user mark. The name
    // may contain spaces, since the last number before the percent sign is taken as the value.
    static const std::regex row(R"(\[Result\] (\d+)(st|nd|rd|th) (.+) (\d+)%( \(you\))?)");
    std::vector<std::vector<ResultRow>> lists;
    bool inList = false;
    for (auto& line : log) {
        std::smatch m;
        if (std::regex_match(line, m, row)) {
            // Neighbouring rows belong to one list, and any other line closes it. Two lists logged
            // with nothing between them would therefore be read as one.
            if (!inList) lists.emplace_back();
            inList = true;
            lists.back().push_back({std::stoi(m[1]), m[3], std::stoi(m[4]), m[5].matched});
        } else {
            inList = false;
        }
    }
    return lists;
}

std::vector<std::string> PresenterLines(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (auto& l : log)
        if (l.rfind("[Presenter]", 0) == 0) out.push_back(l);
    return out;
}

}  // namespace

TEST(Game, TwoSeededLevelsPlayInOrderAndRepeatExactly) {
    // Builds new models on each call, so the second run shares no level object with the first.
    auto levels = [] { return std::vector{Level("Arena01", 4, true, 8), Level("Arena02", 3, false, 6)}; };
    GameRun a;
    ASSERT_TRUE(a.Start(42, levels()));
    ASSERT_TRUE(a.RunLevels(2, 60));
    auto log = a.Log();

    // The whole sequence is compared, so any further line with the presenter's prefix, such as one
    // for a level that failed to load, breaks the test.
    EXPECT_EQ(PresenterLines(log),
              (std::vector<std::string>{"[Presenter] Start Level", "[Presenter] Complete Level",
                                        "[Presenter] Start Level", "[Presenter] Complete Level"}));
    auto lists = ResultLists(log);
    ASSERT_EQ(lists.size(), 2u);
    const size_t players[] = {4, 3};
    for (size_t i = 0; i < lists.size(); ++i) {
        auto& list = lists[i];
        ASSERT_EQ(list.size(), players[i]);
        std::set<std::string> names;
        int sum = 0, users = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            // Ranks run 1, 2, 3 in the order logged, with no shared or skipped rank.
            EXPECT_EQ(list[r].rank, static_cast<int>(r + 1));
            names.insert(list[r].name);
            sum += list[r].value;
            users += list[r].user;
            if (list[r].user) {
                EXPECT_EQ(list[r].name, "You");
            }
        }
        EXPECT_EQ(names.size(), list.size()) << "every player once";
        // The rows are shares of one field, so together they cannot pass 100; they may stay below
        // it, as ground can be left unpainted.
        EXPECT_LE(sum, 100);
        EXPECT_EQ(users, 1);
    }
    // Balls moved and painted: somebody has ground.
    int painted = 0;
    for (auto& list : lists) {
        for (auto& row : list) painted += row.value;
    }
    EXPECT_GT(painted, 0);

    GameRun b;
    ASSERT_TRUE(b.Start(42, levels()));
    ASSERT_TRUE(b.RunLevels(2, 60));
    // Every line has to match, names and percentages included, so nothing that differs between
    // runs, such as a wall-clock time, may be logged.
    EXPECT_EQ(b.Log(), log) << "the same seed gives the same log";
}

TEST(Game, TimerShowsTheWholeTimeUntilPlayAndNeverANegativeNumber) {
    GameRun run;
    ASSERT_TRUE(run.Start(3, {Level("Arena01", 2, true, 3)}));
    auto* label = run.vc->uiViews().timer()->sceneObject().GetComponentInChildren<engine::TextLabel>(true);
    ASSERT_NE(label, nullptr);
    // Setup ends after one frame; the level starts right away, so 00:03 shows until a full second of play.
    std::set<std::string> seen;
    bool started = false;
    // 360 frames are 6 s of game time, twice the level's 3 s, which leaves room for setup and for
    // the label to reach 00:00.
    for (int frame = 0; frame < 60 * 6; ++frame) {
        run.loop->RunFrame(1.0f / 60.0f);
        auto* p = run.presenter();
        if (!p) continue;
        if (p->isSetupLevel() && !p->isStarted()) {
            EXPECT_EQ(label->text, "00:03");
        }
        if (p->isStarted()) started = true;
        // Taken on every frame that has a presenter, before and after the start of play, so a text
        // shown for a single frame is checked too.
        seen.insert(label->text);
    }
    EXPECT_TRUE(started);
    for (auto& t : seen) {
        EXPECT_EQ(t.find('-'), std::string::npos) << t;
    }
    EXPECT_TRUE(seen.count("00:03") && seen.count("00:02") && seen.count("00:01") && seen.count("00:00"));
}

TEST(Game, BadLevelDataIsLoggedAndTheNextLevelPlays) {
    // A model of the right interface but not a LevelModel, which the presenter has to refuse by
    // its type.
    struct NotALevel : Tessel::Scripts::Models::ILevelModel {};
    GameRun run;
    // Three entries that cannot be played, each for its own reason, come before the single good
    // one: an unknown layout, a wrong model type, and 40 players for 6 positions.
    ASSERT_TRUE(run.Start(5, {Level("DoesNotExist", 2, true, 3), std::make_shared<NotALevel>(),
                              Level("Arena01", 40, true, 3), Level("Arena02", 2, true, 3)}));
    ASSERT_TRUE(run.RunLevels(2, 60));
    auto errors = run.ctx->log.Texts(engine::LogLevel::Error);
    auto has = [&](const std::string& s) {
        return std::find(errors.begin(), errors.end(), s) != errors.end();
    };
    EXPECT_TRUE(has("[Presenter] Levelがロードできません"));
    EXPECT_TRUE(has("[Presenter] LevelModelが不正です"));
    EXPECT_TRUE(
        has("[Presenter] LevelViews/Arena01: data file 'LevelViews/Arena01.json': "
            "Levelのプレイヤー配置場所が足りません (player positions: 6, players: 40)"));
    // The layout with too few player positions is skipped like the other bad levels: only the
    // last level, of two players, plays.
    auto lines = PresenterLines(run.Log());
    // Two levels complete although one entry is playable, so that entry has to be played twice;
    // both result lists then hold its two players.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[Presenter] Complete Level"), 2);
    auto lists = ResultLists(run.Log());
    ASSERT_EQ(lists.size(), 2u);
    for (const auto& list : lists) EXPECT_EQ(list.size(), 2u);
}

TEST(Game, SceneEntrySetsTheResolutionTo85PercentOfTheScreen) {
    struct Case {
        int w, h, expectW, expectH;
    };
    // The second case pins the rounding: 85% of 1081 is 918.85 and of 2341 is 1989.85, and both
    // are cut down to 918 and 1989, where rounding to nearest would give 919 and 1990.
    for (Case c : {Case{800, 1600, 680, 1360}, Case{1081, 2341, 918, 1989}}) {
        GameRun run;
        ASSERT_TRUE(run.Start(1, {Level("Arena01", 1, true, 30)}, false, c.w, c.h));
        // No frame has been run yet, so the resolution and the frame rate must be set by the time
        // Start returns.
        EXPECT_EQ(run.ctx->screen.width, c.expectW);
        EXPECT_EQ(run.ctx->screen.height, c.expectH);
        EXPECT_EQ(run.ctx->time.targetFrameRate, 60);
    }
}
