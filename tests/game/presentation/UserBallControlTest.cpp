// The user's hold on his ball: the fling's force, the pull of a drag, and a drag from its start to
// its release on the real scene, with the aim guide and the first-level hint that answer it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/Presenter.h"
#include "game/presentation/UserBallControl.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/views/AimGuideView.h"
#include "game/views/TutorialHintView.h"
#include "support/ScriptedPointer.h"

using engine::Vector2;
using engine::Vector3;

namespace {
// A 1080 x 2340 phone at the game's 0.85 resolution: a pixel of its drag is worth 100 force units.
const Vector2 kReferenceScreen{918, 1989};
}  // namespace

TEST(UserBallControl, TheFlingGoesAgainstTheDragAndThePullGrowsWithItsSquare) {
    struct Case {
        Vector2 drag;
        Vector3 force;
    };
    for (const Case& c : std::vector<Case>{{{10, 0}, {-1000, 0, 0}},  // a drag to the right flings left
                                           {{0, -5}, {0, 0, 500}},    // down the screen: away, up the arena
                                           {{3, 4}, {-300, 0, -400}},
                                           {{0, 0}, {0, 0, 0}}}) {
        const Vector3 f = UserBallControl::FlingForce(c.drag, UserBallControl::ReferenceShorterSide);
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
    drag.vector = {0.3f * 918, 0.4f * 918};  // half the shorter side long
    control.Step(drag, kReferenceScreen, presenter->sounds());
    EXPECT_TRUE(ball->anchored());
    EXPECT_NEAR(ball->pullLength(), 2.5f, 1e-5f);  // the direction has the drag's length 0.5
    EXPECT_NEAR(ball->pullDirection().x, 0.6f, 1e-5f);
    EXPECT_NEAR(ball->pullDirection().z, 0.8f, 1e-5f);
    EXPECT_TRUE(aim->visible());
    EXPECT_FLOAT_EQ(control.aimForce().x, -0.3f * 918 * 100);
    EXPECT_FLOAT_EQ(control.aimForce().z, -0.4f * 918 * 100);

    // Held still: the guide stays and foretells the same fling.
    UserBallControl::Drag held;
    held.holding = true;
    held.vector = drag.vector;
    control.Step(held, kReferenceScreen, presenter->sounds());
    EXPECT_TRUE(aim->visible());
    EXPECT_FLOAT_EQ(control.aimForce().x, -0.3f * 918 * 100);

    const int shots = ball->shotCount();
    UserBallControl::Drag release;
    release.released = true;
    release.vector = drag.vector;
    control.Step(release, kReferenceScreen, presenter->sounds());
    EXPECT_EQ(ball->shotCount(), shots + 1);
    EXPECT_FALSE(ball->anchored());
    EXPECT_FALSE(aim->visible());
    EXPECT_FLOAT_EQ(control.aimForce().magnitude(), 0);
    control.UpdateHint();
    EXPECT_TRUE(hint->done());

    // Let go of the ball: nothing more is pulled or shot.
    control.Release();
    control.Step(drag, kReferenceScreen, presenter->sounds());
    EXPECT_FALSE(ball->anchored());
    EXPECT_EQ(ball->shotCount(), shots + 1);
}

namespace {

// A phone or window: its size in CSS pixels and its pixel ratio. The headless surface is the
// device's pixels; the game renders (and reads its pointers) at 0.85 of them.
struct ScreenCase {
    const char* name;
    int cssWidth, cssHeight;
    int ratio;
    int surfaceWidth() const { return cssWidth * ratio; }
    int surfaceHeight() const { return cssHeight * ratio; }
};

// Portrait and landscape, sparse and dense; 1080 x 2340 is the reference.
const std::vector<ScreenCase> kScreens = {{"390x844@1", 390, 844, 1}, {"540x960", 540, 960, 1},
                                          {"390x844@3", 390, 844, 3}, {"844x390@3", 844, 390, 3},
                                          {"960x540", 960, 540, 1},   {"1080x2340", 1080, 2340, 1}};

struct Shot {
    float aimLength = 0;  // the aim guide just before the release
    Vector3 aimDirection;
    Vector3 landing;  // where the ball comes to rest
    Vector3 start;
    float pull = 0;  // how far the ball was pulled back
};

struct Gesture {
    Vector2 direction;
    float share;  // of the screen's shorter side
};

// Drags on the real game, through the pointer queue, one after the other: each from the screen's
// centre by its share of the shorter side along its direction, over 12 frames; then the ball rolls
// until it stops.
std::vector<Shot> DragSharesOfTheScreen(const ScreenCase& screen, const std::vector<Gesture>& gestures) {
    std::vector<Shot> out;
    GameRun run;
    EXPECT_TRUE(run.Start(3, {Level("Arena01", 1, false, 30)}, /*autoplay=*/false, screen.surfaceWidth(),
                          screen.surfaceHeight()));
    EXPECT_TRUE(run.RunUntil(10, [&] { return run.Playing(); })) << screen.name;
    // Let the ball settle on the floor first.
    for (int i = 0; i < 30; ++i) run.loop->RunFrame(1.0f / 60.0f);
    PlayerView* ball = run.UserBall();
    EXPECT_NE(ball, nullptr);
    if (!ball) return out;
    const auto& s = run.ctx->screen;
    const float shorter = static_cast<float>(std::min(s.width, s.height));
    const Vector2 from(s.width * 0.5f, s.height * 0.5f);
    auto& script = support::ScriptedPointer::Of(*run.ctx);
    for (const Gesture& g : gestures) {
        Shot shot;
        shot.start = ball->transform().position();
        const Vector2 to = from + g.direction.normalized() * (g.share * shorter);
        const int64_t now = run.ctx->time.frameCount;
        constexpr int kMoves = 12;
        script.Drag(now + 1, from, to, kMoves);
        // Up to the frame before the release: the aim guide shows the coming shot.
        for (int i = 0; i < kMoves + 1; ++i) run.loop->RunFrame(1.0f / 60.0f);
        if (AimGuideView* aim = run.vc->guidance().aimGuide()) {
            EXPECT_TRUE(aim->visible()) << screen.name;
            shot.aimLength = aim->length();
            shot.aimDirection = aim->direction();
        }
        shot.pull = ball->pullLength();
        const int shots = ball->shotCount();
        EXPECT_TRUE(run.RunUntil(1, [&] { return ball->shotCount() > shots; })) << screen.name;
        EXPECT_TRUE(run.RunUntil(8, [&] {
            return run.ctx->time.frameCount > now + kMoves + 20 &&
                   ball->rigidbody()->velocity().magnitude() < 0.02f;
        })) << screen.name;
        shot.landing = ball->transform().position();
        out.push_back(shot);
    }
    return out;
}

}  // namespace

TEST(UserBallControl, TheSameShareOfTheShorterSideGivesTheSameForceOnEveryScreen) {
    // The render sizes of the screens above; a 918-pixel shorter side is worth 100 per pixel.
    for (const ScreenCase& screen : kScreens) {
        const float w = std::floor(screen.surfaceWidth() * 0.85f),
                    h = std::floor(screen.surfaceHeight() * 0.85f);
        const float shorter = std::min(w, h);
        for (float share : {1.0f / 6.0f, 1.0f / 3.0f, 0.5f})
            for (Vector2 dir : {Vector2(0, -1), Vector2(0.6f, 0.8f), Vector2(-1, 0)}) {
                const Vector3 f = UserBallControl::FlingForce(dir * (share * shorter), shorter);
                const Vector3 reference = Vector3(dir.x, 0, dir.y) * (share * 918.0f * -100.0f);
                EXPECT_NEAR(f.x, reference.x, 1e-3f * std::fabs(reference.magnitude()) + 1e-3f)
                    << screen.name;
                EXPECT_NEAR(f.z, reference.z, 1e-3f * std::fabs(reference.magnitude()) + 1e-3f)
                    << screen.name;
                EXPECT_EQ(f.y, 0);
            }
    }
    // Without a screen to measure by, a pixel is a reference pixel.
    EXPECT_FLOAT_EQ(UserBallControl::FlingForce({10, 0}, 0).x, -1000);
}

TEST(UserBallControl, TheSameShareOfTheScreenLandsTheBallOnTheSameSpotOnEveryScreen) {
    // A sixth of the shorter side down the screen (the ball goes up the arena), then a quarter of
    // it to the side and down, from where the first shot left the ball.
    const std::vector<Gesture> gestures = {{{0, -1}, 1.0f / 6.0f}, {{0.6f, -0.8f}, 0.25f}};
    std::vector<std::vector<Shot>> runs;
    for (const ScreenCase& screen : kScreens) runs.push_back(DragSharesOfTheScreen(screen, gestures));
    for (size_t g = 0; g < gestures.size(); ++g) {
        ASSERT_EQ(runs.front().size(), gestures.size());
        const Shot& first = runs.front()[g];
        const float travelled = (first.landing - first.start).magnitude();
        EXPECT_GT(travelled, 3.0f) << "the shot moved the ball";
        for (size_t i = 0; i < kScreens.size(); ++i) {
            SCOPED_TRACE(kScreens[i].name);
            ASSERT_EQ(runs[i].size(), gestures.size());
            const Shot& shot = runs[i][g];
            std::printf("[Shot] %s: start (%.2f, %.2f) pull %.3f aim %.2f landing (%.2f, %.2f)\n",
                        kScreens[i].name, shot.start.x, shot.start.z, shot.pull, shot.aimLength,
                        shot.landing.x, shot.landing.z);
            // Pixels are whole on every screen, so a drag's share is off by up to a pixel's worth.
            EXPECT_NEAR(shot.pull, first.pull, 0.02f * first.pull + 1e-3f);
            EXPECT_NEAR(shot.aimLength, first.aimLength, 0.01f * first.aimLength + 0.01f);
            EXPECT_NEAR(Vector3::Dot(shot.aimDirection, first.aimDirection), 1.0f, 1e-4f);
            EXPECT_NEAR(shot.landing.x, first.landing.x, 0.02f * travelled + 0.05f);
            EXPECT_NEAR(shot.landing.z, first.landing.z, 0.02f * travelled + 0.05f);
        }
    }
}
