// Territory ranking on real read-back data of the paint texture.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "game/painting/PaintCamera.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"

namespace {

// Each test gets its own started game, so paint and rankings never carry over from one test to the
// next.
struct Ranking : ::testing::Test {
    GameRun run;
    PaintCamera* paint = nullptr;
    void SetUp() override {
        ASSERT_TRUE(run.Start(9, {Level("Arena01", 3, true, 60)}, /*autoplay=*/false));
        // Setup takes a few frames at most; the loop also ends after five without it, so the
        // condition is asserted again before `paint` is fetched.
        for (int i = 0; i < 5 && !(run.presenter() && run.presenter()->isSetupLevel()); ++i)
            run.loop->RunFrame(1.0f / 60.0f);
        ASSERT_TRUE(run.presenter() && run.presenter()->isSetupLevel());
        paint = run.vc->gameViews().paintCamera();
        paint->Clear();
    }
    // Paints the first `count` of the 52 x 52 samples in `color` and lays them over the paint.
    void PaintSamples(int count, engine::Color color) {
        engine::Texture2D cells(52, 52);
        // Samples fill row by row from y = 0: 28 stay within the first row, 1352 fill exactly 26
        // rows.
        for (int i = 0; i < 52 * 52; ++i)
            cells.SetPixel(i % 52, i / 52, i < count ? color : engine::Color::clear());
        cells.Apply();
        engine::Graphics::Blit(&cells, paint->texture().get());
    }
};

}  // namespace

TEST_F(Ranking, UnpaintedGroundGivesZeroesWithTheOpponentsFirst) {
    auto rows = run.presenter()->CalcRanking();
    auto& players = run.game->rule()->allPlayers();
    ASSERT_EQ(rows.size(), 3u);
    // With every share at 0 the rows keep the order of `allPlayers()`, and ties still get separate
    // ranks 1, 2 and 3.
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].value, 0);
        EXPECT_EQ(rows[i].rank, static_cast<int>(i + 1));
        EXPECT_EQ(rows[i].playerGuid, players[i]->guid());
    }
    EXPECT_TRUE(rows.back().isUser);
}

TEST_F(Ranking, SharesAreWholePercentOfAllSamplesRoundedDown) {
    EXPECT_EQ(run.presenter()->FetchFieldColors().size(), 2704u);
    auto user = run.game->rule()->player();
    struct Case {
        int samples, value;
    };
    // One percent of 2704 is 27.04 samples, so 27 give 0 and 28 give 1.
    for (Case c : {Case{27, 0}, Case{28, 1}, Case{1352, 50}, Case{2704, 100}}) {
        // Without this, paint from the case before could count towards this one.
        paint->Clear();
        PaintSamples(c.samples, user->color());
        auto rows = run.presenter()->CalcRanking();
        const PlayerResultModel* mine = nullptr;
        for (auto& r : rows) {
            if (r.isUser) mine = &r;
        }
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->value, c.value) << c.samples << " samples";
        // At 0 the user ties with the unpainted opponents, so first place is not certain.
        if (c.value > 0) {
            EXPECT_EQ(mine->rank, 1);
        }
        // Rounding each share down means the total can fall short of 100 but not pass it.
        int sum = 0;
        for (auto& r : rows) sum += r.value;
        EXPECT_LE(sum, 100);
    }
}
