// The user's banner and stars on the result screen, from his place, his share and the number of
// players, with the banner's text in each language of the real string tables.
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "game/rules/PlayerData.h"
#include "game/rules/ResultGrade.h"
#include "game/rules/StringTable.h"

using namespace engine;

TEST(ResultGrade, PlaceShareAndPlayerCountGiveTheBannerAndTheStars) {
    struct Case {
        int rank, share, players;
        const char* key;
        int stars;
        const char* english;
    };
    const Case cases[] = {
        // Contested: first place wins three stars whatever the share, a tie for first included.
        {1, 9, 2, "result.banner.win", 3, "You win!"},
        {1, 60, 6, "result.banner.win", 3, "You win!"},
        // Two players: second is the worse half, so one star unless he held half of the ground.
        {2, 11, 2, "result.banner.place", 1, "2nd place"},
        {2, 50, 2, "result.banner.place", 2, "2nd place"},
        // Three: a fair share is a third (34 % of 3 reaches 100, 33 % does not).
        {2, 33, 3, "result.banner.place", 1, "2nd place"},
        {2, 34, 3, "result.banner.place", 2, "2nd place"},
        {3, 40, 3, "result.banner.place", 2, "3rd place"},
        {3, 5, 3, "result.banner.place", 1, "3rd place"},
        // Four: 2nd is in the better half, 3rd is not.
        {2, 1, 4, "result.banner.place", 2, "2nd place"},
        {3, 24, 4, "result.banner.place", 1, "3rd place"},
        {3, 25, 4, "result.banner.place", 2, "3rd place"},
        // Six: down to 3rd is the better half; 4th needs a sixth of the ground (17 %).
        {3, 0, 6, "result.banner.place", 2, "3rd place"},
        {4, 16, 6, "result.banner.place", 1, "4th place"},
        {4, 17, 6, "result.banner.place", 2, "4th place"},
        {6, 0, 6, "result.banner.place", 1, "6th place"},
        // Solo: no place to speak of, the share alone.
        {1, 0, 1, "result.banner.solo", 1, "Solo level: 0% painted"},
        {1, 24, 1, "result.banner.solo", 1, "Solo level: 24% painted"},
        {1, 25, 1, "result.banner.solo", 2, "Solo level: 25% painted"},
        {1, 49, 1, "result.banner.solo", 2, "Solo level: 49% painted"},
        {1, 50, 1, "result.banner.solo", 3, "Solo level: 50% painted"},
        {1, 100, 1, "result.banner.solo", 3, "Solo level: 100% painted"},
    };
    EngineContext ctx{1};
    const StringTable en = StringTable::LoadLanguage(ctx.resources(), "en");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rank) + " of " + std::to_string(c.players) + " with " +
                     std::to_string(c.share) + "%");
        const ResultGrade g = ResultGrade::Of(c.rank, c.share, c.players);
        EXPECT_EQ(g.bannerKey(), c.key);
        EXPECT_EQ(g.stars, c.stars);
        EXPECT_EQ(g.BannerText(en), c.english);
        EXPECT_EQ(g.win(), std::string(c.key) == "result.banner.win");
    }
}

TEST(ResultGrade, TheBannerReadsInEveryLanguageWithItsOwnOrdinals) {
    EngineContext ctx{1};
    const StringTable ja = StringTable::LoadLanguage(ctx.resources(), "ja");
    const StringTable es = StringTable::LoadLanguage(ctx.resources(), "es");
    EXPECT_EQ(ResultGrade::Of(2, 10, 3).BannerText(ja), "2位");
    EXPECT_EQ(ResultGrade::Of(5, 10, 6).BannerText(ja), "5位");
    EXPECT_EQ(ResultGrade::Of(2, 10, 3).BannerText(es), "2.º puesto");
    EXPECT_EQ(ResultGrade::Of(1, 10, 3).BannerText(es), "¡Has ganado!");
    EXPECT_EQ(ResultGrade::Of(1, 40, 1).BannerText(es), "Nivel en solitario: 40 % pintado");
    EXPECT_EQ(ResultGrade::Of(1, 40, 1).BannerText(ja), "ソロ：40%を塗った");
    // No table falls back to its key: the keys exist in all three.
    for (const StringTable* t : {&ja, &es})
        for (const char* key : {"result.banner.win", "result.banner.place", "result.banner.solo",
                                "result.level", "result.retry"})
            EXPECT_NE(t->Get(key), t->EnglishText(key)) << t->language() << " " << key;
    EXPECT_TRUE(ctx.log.Texts(LogLevel::Error).empty());
}

TEST(ResultGrade, TheUsersRowOfARankingDecides) {
    EngineContext ctx{1};  // players draw their guids from it
    PlayerData a(ColorModel::Type(1), 200), b(ColorModel::Type(2), 200), c(ColorModel::Type(3), 200);
    // A tie for first with an opponent listed ahead of him is still a win.
    const std::vector<PlayerResultModel> tie{PlayerResultModel(a, 1, 30, false),
                                             PlayerResultModel(b, 1, 30, true),
                                             PlayerResultModel(c, 3, 10, false)};
    EXPECT_TRUE(ResultGrade::Of(tie).win());
    EXPECT_EQ(ResultGrade::Of(tie).playerCount, 3);
    const std::vector<PlayerResultModel> third{PlayerResultModel(a, 1, 50, false),
                                               PlayerResultModel(b, 2, 30, false),
                                               PlayerResultModel(c, 3, 10, true)};
    EXPECT_EQ(ResultGrade::Of(third).rank, 3);
    EXPECT_EQ(ResultGrade::Of(third).stars, 1);
    const std::vector<PlayerResultModel> solo{PlayerResultModel(a, 1, 55, true)};
    EXPECT_TRUE(ResultGrade::Of(solo).solo());
    EXPECT_EQ(ResultGrade::Of(solo).stars, 3);
    EXPECT_EQ(ResultGrade::StarText(2), "\u2605\u2605\u2606");
}
