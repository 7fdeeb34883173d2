// A level record's difficulty section: optional, full strength by default, read from the real
// level list, and a bad field reported with the file and its place like any bad level data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/scene/Resources.h"
#include "game/rules/LevelList.h"

namespace {

bool Logged(const engine::EngineContext& ctx, const std::string& text) {
    const auto lines = ctx.log.Texts();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace

TEST(LevelDifficulty, TheRealListRampsUpToFullStrengthByTheFifthLevel) {
    engine::EngineContext ctx{1};
    ctx.log.SetMuted(true);
    auto levels = LevelList::Load(ctx.resources(), "levels");
    ASSERT_GE(levels.size(), 5u);
    EXPECT_TRUE(ctx.log.Texts(engine::LogLevel::Error).empty());
    const OpponentDifficulty full;
    // The first level is the gentlest; each one after is at least as hard in every respect.
    EXPECT_NE(levels[0]->difficulty(), full);
    for (size_t i = 1; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const OpponentDifficulty &before = levels[i - 1]->difficulty(), &now = levels[i]->difficulty();
        EXPECT_LE(now.restScale, before.restScale);
        EXPECT_GE(now.aimAtGate, before.aimAtGate);
        EXPECT_LE(now.aimSpread, before.aimSpread);
        EXPECT_GE(now.pullScale, before.pullScale);
        // From the fifth on, the opponents are those of a record without the section.
        if (i >= 4) {
            EXPECT_EQ(now, full);
        }
    }
}

TEST(LevelDifficulty, FieldsLeftOutAreFullStrengthAndBadOnesAreReportedInPlace) {
    engine::EngineContext ctx{1};
    ctx.log.SetMuted(true);
    const std::string level =
        R"("テンプレート名": "Arena01", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間": 30)";
    const std::string text =
        "[{" + level + "},\n" +                                                          // 0: none
        "{" + level + R"(, "difficulty": {}},)" + "\n" +                                 // 1: empty
        "{" + level + R"(, "difficulty": {"restScale": 2, "aimAtGate": 0.5}},)" +        // 2: some
        "\n{" + level + R"(, "difficulty": {"restScale": "slow"}},)" + "\n" +            // 3: a text
        "{" + level + R"(, "difficulty": {"speed": 1}},)" + "\n" +                       // 4: unknown
        "{" + level + R"(, "difficulty": 3},)" + "\n" +                                  // 5: not a section
        "{" + level + R"(, "difficulty": {"pullScale": 5, "aimSpread": -1}},)" + "\n" +  // 6
        "{" + level + R"(, "difficulty": {"aimAtGate": 0.3, "restScale": 0}})" + "]";
    auto levels = LevelList::LoadText(ctx.resources(), text, "levels.json");
    ASSERT_EQ(levels.size(), 5u);  // 3, 4 and 5 cannot be read
    const OpponentDifficulty full;
    EXPECT_EQ(levels[0]->difficulty(), full);
    EXPECT_EQ(levels[1]->difficulty(), full);
    EXPECT_EQ(levels[2]->difficulty(), (OpponentDifficulty{.restScale = 2, .aimAtGate = 0.5f}));
    // Out of range: that field at full strength, the level still plays.
    EXPECT_EQ(levels[3]->difficulty(), full);
    // Between two eighths: the nearer one; a rest of nothing: full strength.
    EXPECT_EQ(levels[4]->difficulty(), (OpponentDifficulty{.aimAtGate = 0.25f}));
    for (const char* line :
         {"data file 'levels.json' at /3/difficulty/restScale: wrong type: expected float, found a string",
          "at /4/difficulty/speed: unknown field 'speed' of a record", "at /5/difficulty: wrong type",
          "at /6/difficulty/pullScale: 5 is out of range (0.1 to 2); the default 1 is used",
          "at /6/difficulty/aimSpread: -1 is out of range (0 to 180 degrees); the default 5 is used",
          "at /7/difficulty/restScale: 0 is out of range (above 0, at most 10); the default 1 is used",
          "at /7/difficulty/aimAtGate: 0.3 is not a whole number of eighths; 0.25 is used",
          "[LevelList] 3 of 8 levels in levels.json cannot be played and are skipped"})
        EXPECT_TRUE(Logged(ctx, line)) << line;
}
