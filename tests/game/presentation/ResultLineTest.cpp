// The result list's log lines, and the app's report of a level that carries the same lines.
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "game/presentation/LevelStats.h"
#include "game/presentation/ResultSequence.h"
#include "game/rules/GameRule.h"
#include "game/rules/LevelModel.h"
#include "game/scene/LevelReports.h"

// Ranks 1 to 3 each need their own suffix, while 4 and 6 share "th"; the shares include both ends,
// 0 and 100. The " (you)" ending follows the user flag, not the rank: Ben in 6th gets it, Mia in
// 2nd does not.
TEST(ResultLine, PlacesTakeTheirEnglishSuffixAndTheUsersRowSaysSo) {
    struct Case {
        int rank;
        const char* name;
        int share;
        bool user;
        const char* line;
    };
    for (const Case& c : std::vector<Case>{{1, "You", 42, true, "[Result] 1st You 42% (you)"},
                                           {2, "Mia", 30, false, "[Result] 2nd Mia 30%"},
                                           {3, "Leo", 0, false, "[Result] 3rd Leo 0%"},
                                           {4, "Ada", 100, false, "[Result] 4th Ada 100%"},
                                           {6, "Ben", 7, true, "[Result] 6th Ben 7% (you)"}})
        EXPECT_EQ(ResultSequence::ResultLine(c.rank, c.name, c.share, c.user), c.line);
}

TEST(ResultLine, AReportListsTheResultBestFirstAndAFailedLevelHasNone) {
    engine::EngineContext ctx{4};
    GameRule rule;
    LevelModel level("Arena01", 3, false, 30);
    rule.SetupLevel(&level);
    LevelStats stats;
    stats.Begin(rule);
    // References, not copies: the loop at the end tells players apart by address, and a copy would
    // match none of them, so place 3 would be expected for everyone.
    const PlayerData& you = *rule.player();
    // The second enemy wins and the first comes last, so the ranking differs from the order of
    // enemies().
    const PlayerData& first = *rule.enemies()[1];
    const PlayerData& third = *rule.enemies()[0];
    EXPECT_TRUE(MakeLevelReport(stats).results.empty()) << "no result ranking yet";

    // Handed over already best first, with the user in the middle; the shares add up to 100.
    stats.Finish(30, {PlayerResultModel(first, 1, 50, false), PlayerResultModel(you, 2, 30, true),
                      PlayerResultModel(third, 3, 20, false)});
    const LevelReport report = MakeLevelReport(stats);
    EXPECT_TRUE(report.finished);
    // Fatal on a mismatch, because the lines below index three entries.
    ASSERT_EQ(report.results.size(), 3u);
    EXPECT_EQ(report.results[0], "[Result] 1st " + first.name() + " 50%");
    EXPECT_EQ(report.results[1], "[Result] 2nd You 30% (you)");
    EXPECT_EQ(report.results[2], "[Result] 3rd " + third.name() + " 20%");
    // The players keep the rules' order, each with its place.
    ASSERT_EQ(report.players.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const PlayerData& p = *rule.allPlayers()[i];
        EXPECT_EQ(report.players[i].name, p.name());
        EXPECT_EQ(report.players[i].isUser, &p == &you);
        EXPECT_EQ(report.players[i].place, &p == &first ? 1 : &p == &you ? 2 : 3);
    }
}
