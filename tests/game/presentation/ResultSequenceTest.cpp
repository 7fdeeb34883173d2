// The result list of a whole level on the real scene: the live plates make way for it, the
// hint appears once a touch may dismiss it, and only a touch begun while it is up dismisses it;
// its Retry button sets the same level up again under the same number, and the autoplayer's
// touch never takes it.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/platform/PointerQueue.h"
#include "game/actors/LevelView.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultView.h"

using namespace engine;

namespace {

struct ResultSequence : ::testing::Test {
    GameRun run;
    Vector2 centre;

    void SetUp() override {
        ASSERT_TRUE(run.Start(4, {Level("Arena01", 2, false, 2)}, /*autoplay=*/false));
        centre = {run.ctx->screen.width * 0.5f, run.ctx->screen.height * 0.5f};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) run.loop->RunFrame(1.0f / 60.0f);
    }
    bool ListShown() const { return run.vc->uiViews().resultView()->sceneObject().activeInHierarchy(); }
    bool HintShown() const { return run.vc->uiViews().resultView()->continueHintVisible(); }
    bool PlatesShown() const { return run.vc->uiViews().ranking()->sceneObject().activeInHierarchy(); }
    void Press() { run.ctx->input().Push({PointerInput::Type::Down, 0, centre}); }
    void Release() { run.ctx->input().Push({PointerInput::Type::Up, 0, centre}); }
    // Plays until the list appears; false if it never does.
    bool UntilListShown() {
        for (int i = 0; i < 60 * 10 && !ListShown(); ++i) Frames(1);
        return ListShown();
    }
};

}  // namespace

TEST_F(ResultSequence, ALateFlingNeverDismissesTheListAndAFreshTapAfterTheLockDoes) {
    for (int i = 0; i < 60 * 5 && !(run.presenter() && run.presenter()->isStarted()); ++i) Frames(1);
    ASSERT_TRUE(run.presenter()->isStarted());
    EXPECT_TRUE(PlatesShown());
    Frames(60);  // a second before the time runs out
    Press();     // the finger goes down during play, for a late fling
    ASSERT_TRUE(UntilListShown());
    EXPECT_FALSE(PlatesShown()) << "the live plates show through the list";
    EXPECT_FALSE(HintShown());

    Frames(30);  // 0.5 s: still locked
    EXPECT_FALSE(HintShown());
    Frames(36);  // past the 1 s lock
    EXPECT_TRUE(HintShown());
    Release();  // the late fling ends on the open list
    Frames(10);
    EXPECT_TRUE(ListShown()) << "a touch begun before the list dismissed it";
    EXPECT_EQ(run.presenter()->levelsEnded(), 0);

    Press();
    Frames(2);
    Release();
    Frames(2);
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(run.presenter()->levelsEnded(), 1);
    Frames(5);  // the next level (the list again) is set up with the plates back
    EXPECT_TRUE(PlatesShown());
}

TEST_F(ResultSequence, ATouchBegunDuringTheLockDismissesOnceTheLockHasPassed) {
    ASSERT_TRUE(UntilListShown());
    Frames(2);
    Press();  // on the list, but while it is still locked
    Frames(30);
    Release();  // still locked: discarded
    Frames(2);
    EXPECT_TRUE(ListShown());
    Press();
    Frames(40);  // held across the end of the lock
    Release();
    Frames(2);
    EXPECT_FALSE(ListShown());
}

// The level's figures at the moment its play starts: which record and layout, where the user's
// ball starts, how many players, and the number the player sees.
struct LevelAtStart {
    std::string layout;
    Vector3 userStart;
    size_t players;
    int number;
    bool operator==(const LevelAtStart&) const = default;
};

LevelAtStart AtStart(GameRun& run) {
    Presenter* p = run.presenter();
    return {p->level()->sceneObject().name(), p->allPlayerViews().front()->GetBodyTransform()->position(),
            p->allPlayerViews().size(), p->levelNumber()};
}

TEST(ResultRetry, RetryPlaysTheSameRecordUnderTheSameNumberAndTheNextTapGoesOn) {
    GameRun run;
    // Two records that differ in layout and players; the user starts on his own marker in both.
    ASSERT_TRUE(
        run.Start(4, {Level("Arena01", 2, false, 2), Level("Arena02", 3, false, 2)}, /*autoplay=*/false));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) run.loop->RunFrame(1.0f / 60.0f);
    };
    auto view = [&] { return run.vc->uiViews().resultView(); };
    auto listShown = [&] { return view()->sceneObject().activeInHierarchy(); };
    auto tap = [&](Vector2 p) {
        run.ctx->input().Push({PointerInput::Type::Down, 0, p});
        frames(2);
        run.ctx->input().Push({PointerInput::Type::Up, 0, p});
        frames(2);
    };
    auto retryPoint = [&] {
        Vector3 c[4];
        view()->retryButton()->sceneObject().uiRect()->GetWorldCorners(c);
        return Vector2{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    };
    auto untilStarted = [&] { return run.RunUntil(5, [&] { return run.Playing(); }); };

    ASSERT_TRUE(untilStarted());
    const LevelAtStart first = AtStart(run);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.players, 2u);
    ASSERT_TRUE(run.RunUntil(5, listShown));
    // In the first second the button is not there to take a touch: a tap where it will be
    // falls through to the list and is discarded with the other early touches.
    ASSERT_FALSE(view()->retryButton()->sceneObject().activeInHierarchy());
    frames(2);
    tap(retryPoint());
    EXPECT_TRUE(listShown());
    frames(60);
    ASSERT_TRUE(view()->retryButton()->sceneObject().activeInHierarchy());
    ASSERT_TRUE(view()->continueHintVisible());
    tap(retryPoint());
    EXPECT_FALSE(listShown());
    EXPECT_EQ(run.presenter()->levelsEnded(), 1);
    EXPECT_EQ(run.presenter()->retriesTaken(), 1);

    ASSERT_TRUE(untilStarted());
    EXPECT_EQ(AtStart(run), first) << "Retry set up another record, layout or number";
    EXPECT_TRUE(run.game->rule()->canPlayNextLevel()) << "the rules still hold the retry back";
    // This time the tap on the list goes on, to the next record under the next number.
    ASSERT_TRUE(run.RunUntil(5, listShown));
    EXPECT_FALSE(view()->retryRequested()) << "the earlier Retry is still asked for";
    frames(70);
    tap({run.ctx->screen.width * 0.5f, run.ctx->screen.height * 0.5f});
    EXPECT_FALSE(listShown());
    ASSERT_TRUE(untilStarted());
    const LevelAtStart second = AtStart(run);
    EXPECT_NE(second.layout, first.layout);
    EXPECT_EQ(second.players, 3u);
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(run.presenter()->levelsEnded(), 2);
    EXPECT_EQ(run.presenter()->retriesTaken(), 1);
}

// With autoplay the game's own touch ends each list in the middle of the screen, clear of
// Retry, whatever the number of rows: a seeded run goes on from level to level.
TEST(ResultRetry, TheAutoplayersTouchNeverTakesRetry) {
    GameRun run;
    ASSERT_TRUE(run.Start(
        3, {Level("Arena01", 1, false, 2), Level("Arena02", 2, false, 2), Level("Arena03", 6, false, 2)},
        /*autoplay=*/true));
    std::vector<int> numbers;
    ASSERT_TRUE(run.RunUntil(40, [&] {
        if (run.Playing() && (numbers.empty() || numbers.back() != run.presenter()->levelNumber()))
            numbers.push_back(run.presenter()->levelNumber());
        return run.presenter() && run.presenter()->levelsEnded() >= 3;
    }));
    EXPECT_EQ(run.presenter()->retriesTaken(), 0);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
}
