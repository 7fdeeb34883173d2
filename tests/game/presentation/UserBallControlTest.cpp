// The user's hold on his ball: the fling's force, the pull of a drag, and a drag from its start to
// its release on the real scene, with the aim guide and the first-level hint that answer it.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/Presenter.h"
#include "game/presentation/UserBallControl.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/views/AimGuideView.h"
#include "game/views/TutorialHintView.h"

using engine::Vector2;
using engine::Vector3;

TEST(UserBallControl, TheFlingGoesAgainstTheDragAndThePullGrowsWithItsSquare) {
    struct Case {
        Vector2 drag;
        Vector3 force;
    };
    for (const Case& c : std::vector<Case>{{{10, 0}, {-1000, 0, 0}},  // a drag to the right flings left
                                           {{0, -5}, {0, 0, 500}},    // down the screen: away, up the arena
                                           {{3, 4}, {-300, 0, -400}},
                                           {{0, 0}, {0, 0, 0}}}) {
        const Vector3 f = UserBallControl::FlingForce(c.drag);
        EXPECT_FLOAT_EQ(f.x, c.force.x);
        EXPECT_FLOAT_EQ(f.y, c.force.y);
        EXPECT_FLOAT_EQ(f.z, c.force.z);
    }
    EXPECT_FLOAT_EQ(UserBallControl::PullLength({0.3f, 0.4f}), 5.0f);
    EXPECT_FLOAT_EQ(UserBallControl::PullLength({0.6f, 0.8f}), 10.0f);
}

TEST(UserBallControl, ADragHoldsThePulledBallShowsTheAimAndItsReleaseShootsAndEndsTheHint) {
    GameRun run;
    ASSERT_TRUE(run.Start(5, {Level("Arena01", 2, false, 30)}, /*autoplay=*/false));
    for (int i = 0; i < 300 && !(run.presenter() && run.presenter()->isStarted()); ++i)
        run.loop->RunFrame(1.0f / 60.0f);
    Presenter* presenter = run.presenter();
    ASSERT_TRUE(presenter && presenter->isStarted());
    PlayerView* ball = presenter->actors().user.get();
    ASSERT_NE(ball, nullptr);
    const auto& guidance = run.vc->guidance();
    AimGuideView* aim = guidance.aimGuide();
    TutorialHintView* hint = guidance.tutorialHint();
    ASSERT_TRUE(aim && hint);
    ASSERT_FALSE(hint->done());

    // A control of its own over the same ball and views, stepped by hand between frames.
    UserBallControl control(guidance);
    control.Setup(ball, run.game->rule()->player(), nullptr);
    control.Start();
    EXPECT_TRUE(hint->shown());
    UserBallControl::Drag drag;
    drag.began = drag.moved = drag.holding = true;
    drag.normalized = {0.3f, 0.4f};
    drag.vector = {60, 80};
    control.Step(drag, 540, presenter->sounds());
    EXPECT_TRUE(ball->anchored());
    EXPECT_NEAR(ball->pullLength(), 2.5f, 1e-5f);  // the direction has the drag's length 0.5
    EXPECT_NEAR(ball->pullDirection().x, 0.6f, 1e-5f);
    EXPECT_NEAR(ball->pullDirection().z, 0.8f, 1e-5f);
    EXPECT_TRUE(aim->visible());
    EXPECT_FLOAT_EQ(control.aimForce().x, -6000);
    EXPECT_FLOAT_EQ(control.aimForce().z, -8000);

    // Held still: the guide stays and foretells the same fling.
    UserBallControl::Drag held;
    held.holding = true;
    held.vector = drag.vector;
    control.Step(held, 540, presenter->sounds());
    EXPECT_TRUE(aim->visible());
    EXPECT_FLOAT_EQ(control.aimForce().x, -6000);

    const int shots = ball->shotCount();
    UserBallControl::Drag release;
    release.released = true;
    release.vector = drag.vector;
    control.Step(release, 540, presenter->sounds());
    EXPECT_EQ(ball->shotCount(), shots + 1);
    EXPECT_FALSE(ball->anchored());
    EXPECT_FALSE(aim->visible());
    EXPECT_FLOAT_EQ(control.aimForce().magnitude(), 0);
    control.UpdateHint();
    EXPECT_TRUE(hint->done());

    // Let go of the ball: nothing more is pulled or shot.
    control.Release();
    control.Step(drag, 540, presenter->sounds());
    EXPECT_FALSE(ball->anchored());
    EXPECT_EQ(ball->shotCount(), shots + 1);
}
