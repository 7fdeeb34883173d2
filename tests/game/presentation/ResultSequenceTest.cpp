// The result list of a whole level on the real scene: the live plates make way for it, the
// hint appears once a touch may dismiss it, and only a touch begun while it is up dismisses it.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/platform/PointerQueue.h"
#include "game/presentation/Presenter.h"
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
