// How far the real ball template travels for the user's and the computer's shots, on a floor
// like the layouts' ground. The tuning aims at: a drag over a sixth of the screen's shorter side
// flings the ball across about half an arena (the layouts are 24 to 48 units across), and a computer
// shot goes about as far.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "game/actors/PlayerView.h"

using namespace engine;

namespace {

float ThrowDistance(Vector3 force) {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    auto* ground = ctx.scene().CreateObject("Ground")->AddComponent<BoxCollider>();
    ground->size = {400, 1, 400};
    ground->center = {0, -0.5f, 0};
    std::string why;
    auto* tpl = ctx.resources().Load<PlayerView>("Templates/PlayerBall", &why);
    EXPECT_NE(tpl, nullptr) << why;
    if (!tpl) return 0;
    PlayerView* ball = ctx.scene().Instantiate(*tpl);
    ball->transform().SetPosition({0, 0.5f, 0});
    ball->Init(Guid::NewGuid(), Color(1, 0, 0, 1));
    loop.RunSeconds(1);
    Vector3 start = ball->transform().position();
    ball->StartDrag();
    ball->EndDrag(force);
    for (int i = 0; i < 60 * 20; ++i) {
        loop.RunFrames(1);
        if (i > 10 && ball->rigidbody()->velocity().magnitude() < 0.05f) break;
    }
    Vector3 d = ball->transform().position() - start;
    d.y = 0;
    return d.magnitude();
}

}  // namespace

TEST(BallThrowTest, UserAndComputerShotsCrossAboutHalfAnArena) {
    // The user's force is -100 per pixel of drag on a screen whose shorter side is 918 px (and as
    // much per share of the shorter side on any other), so a sixth to a fifth of it is 153 to 180 px.
    float user153 = ThrowDistance({0, 0, 153 * 100.0f});
    float user180 = ThrowDistance({0, 0, 180 * 100.0f});
    // The computer's force is its pull length (4 to 15) times 4000.
    float ai4 = ThrowDistance({0, 0, 4 * 4000.0f});
    float ai9 = ThrowDistance({0, 0, 9.5f * 4000.0f});
    float ai15 = ThrowDistance({0, 0, 15 * 4000.0f});
    std::printf(
        "[BallThrow] user 153 px: %.1f, 180 px: %.1f; computer pull 4: %.1f, 9.5: %.1f, 15: %.1f (units)\n",
        user153, user180, ai4, ai9, ai15);
    EXPECT_GT(user153, 12);
    EXPECT_LT(user180, 22);
    EXPECT_GT(ai4, 0.8f * user153);
    EXPECT_LT(ai4, 1.3f * user180);
    EXPECT_LT(ai15, 80);  // even the hardest shot is stopped by drag within a few walls' bounces
}
