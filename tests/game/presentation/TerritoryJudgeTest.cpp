// The territory judge on its own: the clock of the live ranking and the ranking of a sample.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "game/presentation/TerritoryJudge.h"
#include "game/rules/PlayerData.h"

namespace {

struct Judge : ::testing::Test {
    engine::EngineContext ctx{3};
    PlayerData red{ColorModel::Type::Red, 200}, blue{ColorModel::Type::Blue, 200},
        green{ColorModel::Type::Green, 200};
    PlayerData purple{ColorModel::Type::Purple, 200};  // in no ranking: a colour of nobody
    std::vector<const PlayerData*> players{&red, &blue, &green};

    // `n` samples of a player's colour (or any colour) at the given opacity.
    static void Add(std::vector<engine::Color>& samples, int n, engine::Color c, float alpha = 1) {
        c.a = alpha;
        samples.insert(samples.end(), static_cast<size_t>(n), c);
    }
};

}  // namespace

TEST_F(Judge, TheClockRanksAtOnceThenEveryThreeSecondsAndDropsWhatIsBelowZero) {
    TerritoryJudge judge;
    // 10 s of 60 frames a second: at the first frame, then after each 3 s.
    std::vector<int> rankedAt;
    for (int frame = 0; frame < 600; ++frame)
        if (judge.Tick(1.0f / 60.0f)) rankedAt.push_back(frame);
    ASSERT_EQ(rankedAt.size(), 4u);
    EXPECT_EQ(rankedAt[0], 0);
    for (size_t i = 1; i < rankedAt.size(); ++i) EXPECT_NEAR(rankedAt[i] - rankedAt[i - 1], 180, 1);

    // A long frame ranks once, and the next interval is a whole one: the 5 s over are not carried.
    TerritoryJudge slow;
    EXPECT_TRUE(slow.Tick(0));
    EXPECT_TRUE(slow.Tick(8));
    EXPECT_FALSE(slow.Tick(2.5f));
    EXPECT_TRUE(slow.Tick(0.5f));
}

TEST_F(Judge, PlayersRankByTheirShareOfAllSamplesAndTiesKeepThePlayersOrder) {
    struct Case {
        const char* name;
        int red, blue, green, unpainted, foreign;  // samples of each kind
        std::vector<const PlayerData*> order;      // expected ranking
        std::vector<int> shares;                   // whole per cent, in ranking order
    };
    const std::vector<Case> cases = {
        {"blue leads, unpainted ground counts in the whole",
         10,
         30,
         20,
         40,
         0,
         {&blue, &green, &red},
         {30, 20, 10}},
        {"a colour of no player counts for nobody", 0, 1, 0, 0, 2, {&blue, &red, &green}, {33, 0, 0}},
        {"a tie keeps the players' order", 25, 25, 50, 0, 0, {&green, &red, &blue}, {50, 25, 25}},
        {"shares are rounded down", 2, 1, 0, 0, 0, {&red, &blue, &green}, {66, 33, 0}},
    };
    for (const Case& c : cases) {
        std::vector<engine::Color> samples;
        Add(samples, c.red, red.color());
        Add(samples, c.blue, blue.color());
        Add(samples, c.green, green.color());
        Add(samples, c.unpainted, green.color(), 0.2f);  // faint: not painted, whatever its colour
        Add(samples, c.foreign, purple.color());
        auto rows = TerritoryJudge::Rank(samples, players, blue.guid());
        ASSERT_EQ(rows.size(), 3u) << c.name;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].playerGuid, c.order[i]->guid()) << c.name << ", row " << i;
            EXPECT_EQ(rows[i].rank, static_cast<int>(i) + 1) << c.name;
            EXPECT_EQ(rows[i].value, c.shares[i]) << c.name << ", row " << i;
            EXPECT_EQ(rows[i].isUser, c.order[i] == &blue) << c.name;
        }
        EXPECT_EQ(TerritoryJudge::UserRank(rows, blue.guid()),
                  static_cast<int>(std::find(c.order.begin(), c.order.end(), &blue) - c.order.begin()) + 1)
            << c.name;
    }
}

TEST_F(Judge, NoSamplesGiveEveryoneNothingAndAnAbsentUserHasNoRank) {
    auto rows = TerritoryJudge::Rank({}, players, engine::Guid::NewGuid());
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.value, 0);
        EXPECT_FALSE(row.isUser);
    }
    EXPECT_EQ(rows[0].playerGuid, red.guid());
    EXPECT_EQ(TerritoryJudge::UserRank(rows, engine::Guid::NewGuid()), 0);
}
