/*
 * Checks how GameRule builds the players of a level, applies gate arithmetic to them and tracks
 * whether a level is being played, then checks the result row and the level record by themselves.
 * Most tests pass a short-lived LevelModel to SetupLevel and read back the players, which the
 * user, the enemy list, the full list and the guid map share as the same objects. Setup replaces
 * all of them but leaves the play state alone; that moves only through Initialize, StartLevel,
 * CompleteLevel, FailLevel and RetryLevel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/EngineContext.h"
#include "game/rules/GameRule.h"
#include "game/rules/LevelModel.h"
#include "game/rules/PlayerResultModel.h"

using Op = ArithmeticRule::Operation;

namespace {

// Implements the interface without being a LevelModel, to send SetupLevel down its fallback path.
struct NotALevel : Tessel::Scripts::Models::ILevelModel {};

struct GameRuleTest : ::testing::Test {
    // Declared before the rule, so it is built first and destroyed last, and the rule has a
    // context for its whole life.
    engine::EngineContext ctx{7};
    GameRule rule;

    void SetUpLevel(uint32_t players, int seconds = 30) {
        // The model dies when this returns, so nothing read from the rule afterwards may depend on
        // it.
        LevelModel level("Arena", players, false, seconds);
        rule.SetupLevel(&level);
    }
    static bool IsCommonName(const GameRule& r, const std::string& n) {
        return std::find(r.commonNames.begin(), r.commonNames.end(), n) != r.commonNames.end();
    }
};

}  // namespace

TEST_F(GameRuleTest, OnePlayerIsTheUserAlone) {
    SetUpLevel(1, 45);
    ASSERT_TRUE(rule.player());
    EXPECT_EQ(rule.player()->name(), "You");
    EXPECT_EQ(rule.player()->value(), 1);
    EXPECT_EQ(rule.player()->maxValue, 200);
    EXPECT_TRUE(rule.enemies().empty());
    ASSERT_EQ(rule.allPlayers().size(), 1u);
    // Compares pointers: the list holds the user's own object, so a change made through one is
    // seen through the other.
    EXPECT_EQ(rule.allPlayers()[0], rule.player());
    EXPECT_EQ(rule.gameTime(), 45);
    EXPECT_EQ(rule.FindPlayer(rule.player()->guid()), rule.player());
}

TEST_F(GameRuleTest, PlayerCountIsLimitedToTheSixColours) {
    SetUpLevel(9);
    ASSERT_EQ(rule.allPlayers().size(), 6u);
    ASSERT_EQ(rule.enemies().size(), 5u);
    // The user is last and the enemies come before in the same order; the loop below checks that
    // index by index.
    EXPECT_EQ(rule.allPlayers().back(), rule.player());
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(rule.allPlayers()[i], rule.enemies()[i]);

    // Sets drop duplicates, so sizes of 6 and 5 below mean that no colour and no enemy name was
    // dealt twice.
    std::set<ColorModel::Type> colours;
    std::set<std::string> names;
    for (const auto& p : rule.allPlayers()) colours.insert(p->colorModel.colorType);
    for (const auto& e : rule.enemies()) {
        names.insert(e->name());
        EXPECT_TRUE(IsCommonName(rule, e->name())) << e->name();
        EXPECT_EQ(e->value(), 1);
    }
    EXPECT_EQ(colours.size(), 6u);
    EXPECT_EQ(colours.count(ColorModel::Type::None), 0u);
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(rule._playerMap.size(), 6u);
}

TEST_F(GameRuleTest, ZeroPlayersStillMakesTheUser) {
    SetUpLevel(0);
    ASSERT_TRUE(rule.player());
    EXPECT_EQ(rule.allPlayers().size(), 1u);
}

TEST_F(GameRuleTest, ColoursAndNamesAreShuffledPerLevel) {
    std::set<ColorModel::Type> userColours;
    std::set<std::string> firstEnemyNames;
    // A fixed order would leave one entry in each set. The limits stay below the six possible
    // colours because random deals may miss some.
    for (int i = 0; i < 40; ++i) {
        SetUpLevel(3);
        userColours.insert(rule.player()->colorModel.colorType);
        firstEnemyNames.insert(rule.enemies()[0]->name());
    }
    EXPECT_GT(userColours.size(), 3u);
    EXPECT_GT(firstEnemyNames.size(), 4u);
}

TEST_F(GameRuleTest, ShufflingDoesNotDrawFromTheGameGenerator) {
    // The copy is taken before the setup, so both give the same next number only if the setup drew
    // nothing from ctx.random. That keeps a seeded run's sequence independent of the shuffling.
    engine::Random copy = ctx.random;
    SetUpLevel(6);
    EXPECT_EQ(ctx.random.NextU64(), copy.NextU64());
}

TEST_F(GameRuleTest, SettingUpAgainReplacesEveryPlayer) {
    SetUpLevel(4);
    // Holding the old players keeps them alive, so their guids can still be looked up after the
    // rule has dropped them.
    std::vector<std::shared_ptr<PlayerData>> old = rule.allPlayers();
    // Takes the user from 1 to 11, so the value of 1 found after the second setup shows a new
    // player and not the old one.
    rule.ApplyOperation(*rule.player(), Op::Addition, 10);
    SetUpLevel(4);
    ASSERT_EQ(rule._playerMap.size(), 4u);
    for (const auto& p : old) {
        EXPECT_EQ(rule._playerMap.count(p->guid()), 0u);
        EXPECT_EQ(rule.FindPlayer(p->guid()), nullptr);
    }
    for (const auto& p : rule.allPlayers()) {
        EXPECT_EQ(p->value(), 1);
        EXPECT_EQ(rule.FindPlayer(p->guid()), p);
    }
}

TEST_F(GameRuleTest, ModelOfAnotherKindGivesTheBlueFallback) {
    NotALevel other;
    rule.SetupLevel(&other);
    ASSERT_TRUE(rule.player());
    EXPECT_EQ(rule.player()->colorModel.colorType, ColorModel::Type::Blue);
    EXPECT_EQ(rule.player()->name(), "You");
    EXPECT_TRUE(rule.enemies().empty());
    // The fallback has its own time of 40, which is neither LevelModel's default of 60 nor the
    // fixture's 30.
    EXPECT_EQ(rule.gameTime(), 40);
    rule.SetupLevel(nullptr);
    EXPECT_EQ(rule.allPlayers().size(), 1u);
}

TEST_F(GameRuleTest, GateResultsAreClampedToOneToTwoHundred) {
    SetUpLevel(1);
    PlayerData& p = *rule.player();
    struct Case {
        int start;
        Op op;
        // 150 x 3 = 450 is cut to 200 and 2 - 5 = -3 is raised to 1. 7 / 2 = 3.5 gives 4, so
        // division does not truncate. None leaves 5 as it is.
        int n, want;
    } cases[] = {
        {150, Op::Multiplication, 3, 200}, {2, Op::Subtraction, 5, 1},  {200, Op::Division, 2, 100},
        {7, Op::Division, 2, 4},           {199, Op::Addition, 5, 200}, {5, Op::None, 9, 5},
    };
    for (const auto& c : cases) {
        p.SetValue(c.start);
        rule.ApplyOperation(p, c.op, c.n);
        EXPECT_EQ(p.value(), c.want) << c.start << " op " << static_cast<int>(c.op) << " " << c.n;
    }
    p.SetValue(200);
    EXPECT_TRUE(p.isMaxValue());
    // Reaching the maximum is not a lasting state: 200 / 2 = 100 clears isMaxValue() again.
    rule.ApplyOperation(p, Op::Division, 2);
    EXPECT_EQ(p.value(), 100);
    EXPECT_FALSE(p.isMaxValue());
}

TEST_F(GameRuleTest, PlayStatesFollowStartCompleteAndFail) {
    rule.Initialize();
    EXPECT_FALSE(rule.isPlayingLevel());
    EXPECT_FALSE(rule.isCompletedLevel());
    EXPECT_FALSE(rule.canPlayNextLevel());
    rule.StartLevel();
    EXPECT_TRUE(rule.isPlayingLevel());
    rule.FailLevel();
    EXPECT_FALSE(rule.isPlayingLevel());
    EXPECT_FALSE(rule.isCompletedLevel());
    // A failure opens the next level only if some level was completed before; here none was.
    EXPECT_FALSE(rule.canPlayNextLevel());
    rule.StartLevel();
    rule.CompleteLevel();
    EXPECT_FALSE(rule.isPlayingLevel());
    EXPECT_TRUE(rule.isCompletedLevel());
    EXPECT_TRUE(rule.canPlayNextLevel());
    // Starting clears the completed state but not the permission to go on, which also survives the
    // Initialize further down.
    rule.StartLevel();
    SetUpLevel(2);
    EXPECT_TRUE(rule.isPlayingLevel());  // SetupLevel leaves the play state alone
    EXPECT_FALSE(rule.isCompletedLevel());
    EXPECT_TRUE(rule.canPlayNextLevel());  // never cleared
    rule.Initialize();
    EXPECT_TRUE(rule.canPlayNextLevel());
    EXPECT_FALSE(rule.isEndGame());
    EXPECT_EQ(rule.colorless.GetColor(), engine::Color::white());
}

// A Retry holds the loop on the level that ended, through its setup, until it starts again; the
// completion before it still counts for the next level after.
TEST_F(GameRuleTest, RetryHoldsTheSameLevelUntilItStartsAgain) {
    rule.Initialize();
    rule.StartLevel();
    rule.CompleteLevel();
    rule.RetryLevel();
    // The retry only holds back the next level; the completion itself is still there, as the next
    // line shows.
    EXPECT_FALSE(rule.canPlayNextLevel());
    EXPECT_TRUE(rule.isCompletedLevel());
    SetUpLevel(2);
    EXPECT_FALSE(rule.canPlayNextLevel());
    // Starting is what lifts the hold, with no new completion needed.
    rule.StartLevel();
    EXPECT_TRUE(rule.canPlayNextLevel());
    // A level that fails after a retried one goes on, as any failure after a completion does.
    rule.FailLevel();
    EXPECT_TRUE(rule.canPlayNextLevel());
}

TEST_F(GameRuleTest, ResultRowCopiesThePlayer) {
    SetUpLevel(2);
    const PlayerData& e = *rule.enemies()[0];
    // Rank, value and the user flag are the caller's; the rest is copied from the player. The
    // enemy's own value is 1, so the 37 read below can only be the argument.
    PlayerResultModel row(e, 2, 37, false);
    EXPECT_EQ(row.playerGuid, e.guid());
    EXPECT_EQ(row.name, e.name());
    EXPECT_EQ(row.color, e.color());
    EXPECT_EQ(row.rank, 2);
    EXPECT_EQ(row.value, 37);
    EXPECT_FALSE(row.isUser);
}

TEST(LevelModelTest, DefaultsPathsAndDataKeys) {
    LevelModel d;
    EXPECT_EQ(d.playerCount(), 1);
    EXPECT_FALSE(d.enableRandomPlaceUser());
    EXPECT_EQ(d.gameTime(), 60);
    // The path is the fixed folder followed by the template name, so a record without a name gives
    // the bare folder.
    EXPECT_EQ(d.templatePath(), "LevelViews/");
    LevelModel m("Arena03", 5, true, 25);
    EXPECT_EQ(m.templatePath(), "LevelViews/Arena03");
    EXPECT_EQ(m.playerCount(), 5);
    EXPECT_TRUE(m.enableRandomPlaceUser());
    EXPECT_EQ(m.gameTime(), 25);

    // These keys are the ones level files are written with, and the comparison covers their order
    // too, which the indexes below rely on.
    engine::FieldType t = engine::MakeFieldType<LevelModel>();
    ASSERT_EQ(t.kind, engine::FieldKind::Struct);
    std::vector<std::string> keys;
    for (auto& f : t.fields) keys.push_back(f.name);
    EXPECT_EQ(keys, (std::vector<std::string>{"テンプレート名", "プレイヤー数", "ユーザーランダム配置",
                                              "時間", "difficulty"}));
    EXPECT_EQ(t.fields[1].type.kind, engine::FieldKind::UInt);
    EXPECT_EQ(t.fields[4].type.kind, engine::FieldKind::Struct);
    EXPECT_EQ(d.difficulty(), OpponentDifficulty{});
    // The cast on the next line needs this field to be an Int. Writing 12 through its address and
    // reading it back with gameTime() shows that the key is bound to the right member.
    EXPECT_EQ(t.fields[3].type.kind, engine::FieldKind::Int);
    *static_cast<int32_t*>(t.fields[3].address(&d)) = 12;
    EXPECT_EQ(d.gameTime(), 12);
}
