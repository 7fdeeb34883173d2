/*
 * Puts the real ball template on a flat ground and checks pulling, launching and the collecting of
 * contacts through the physics of the frame loop. SetUp lets the ball come to rest first, so a
 * test can take its position as the anchor of the pull. A pull goes through StartDrag, Dragging
 * and EndDrag, and the pose asked for in one frame shows up in the next. Gates and neutral objects
 * that are touched gather in lists until ManualLateUpdate clears them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "game/actors/GateView.h"
#include "game/actors/PlayerView.h"

using namespace engine;

namespace {

struct PlayerViewTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    PlayerView* ball = nullptr;

    void SetUp() override {
        SceneObject* ground = ctx.scene().CreateObject("Ground");
        auto* box = ground->AddComponent<BoxCollider>();
        box->size = {100, 1, 100};
        // A box of height 1 centred at -0.5 has its top at y = 0, so the ball, with its radius of
        // 0.5, rests at y = 0.5.
        box->center = {0, -0.5f, 0};
        ball = Spawn<PlayerView>("Templates/PlayerBall", {0, 0.5f, 0});
        ASSERT_NE(ball, nullptr);
        ball->Init(Guid::NewGuid(), Color(1, 0, 0, 1));
        loop.RunSeconds(0.5f);  // settle on the ground
    }
    // Loads a template, makes an instance in the scene and then moves it into place. If loading
    // fails, the reason is recorded and null returned, which callers must check.
    template <class T>
    T* Spawn(const char* path, Vector3 at) {
        std::string why;
        T* tpl = ctx.resources().Load<T>(path, &why);
        EXPECT_NE(tpl, nullptr) << why;
        if (!tpl) return nullptr;
        T* copy = ctx.scene().Instantiate(*tpl);
        copy->transform().SetPosition(at);
        return copy;
    }
};

}  // namespace

TEST_F(PlayerViewTest, PullOfZeroKeepsTheBallStillAndUnturned) {
    Quaternion before = ball->transform().rotation();
    Vector3 anchor = ball->transform().position();
    ball->StartDrag();
    // The direction given is not zero, but with a length of 0 there is no pull, so the stored
    // direction must be zero as well.
    ball->Dragging({1, 0, 0}, 0);
    loop.RunFrames(3);
    EXPECT_TRUE(ball->anchored());
    EXPECT_EQ(ball->pullDirection(), Vector3(0, 0, 0));
    EXPECT_NEAR(ball->transform().position().x, anchor.x, 1e-3);
    EXPECT_NEAR(ball->transform().position().z, anchor.z, 1e-3);
    EXPECT_EQ(ball->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_LT(Quaternion::Angle(before, ball->transform().rotation()), 0.5f);
}

TEST_F(PlayerViewTest, FullPullOffsetsSquashesTurnsAndWobbles) {
    Vector3 anchor = ball->transform().position();
    ball->StartDrag();
    ball->Dragging({2, 0, 0}, 3);  // length 6, beyond the pull radius
    EXPECT_FLOAT_EQ(ball->pullLength(), 6);
    EXPECT_EQ(ball->pullDirection(), Vector3(1, 0, 0));
    // The first frame only brings the ball into the pulled pose; comparisons start after it.
    loop.RunFrames(1);
    for (int i = 0; i < 5; ++i) {
        // The pose asked for in this frame's update is taken at the next physics step.
        double r = ctx.time.realtimeSinceStartup;
        loop.RunFrames(1);
        // The wobble runs across the pull: the pull is along x, so the sine moves z. It uses the
        // time read before the frame ran, because that is when the pose now reached was worked
        // out.
        float w = ball->_amplitudeRadius * std::sin(static_cast<float>(r) * ball->_amplitudeSpeed);
        // The length of 6 does not carry over into distance, as the ball moves back by the pull
        // radius at most.
        EXPECT_NEAR(ball->transform().position().x, anchor.x + ball->_pullRadius, 2e-3);
        EXPECT_NEAR(ball->transform().position().z, anchor.z + w, 2e-3);
    }
    EXPECT_NEAR(ball->transform().localScale().x, 0.7f, 1e-5);
    EXPECT_EQ(ball->transform().localScale().y, 1);
    Vector3 f = ball->transform().forward();
    EXPECT_NEAR(f.x, -1, 1e-3);  // faces away from the pull: the launch direction

    // A launch without force still ends the pull, and scale and length are reset at once, before
    // another frame runs.
    ball->EndDrag({0, 0, 0});
    EXPECT_FALSE(ball->anchored());
    EXPECT_EQ(ball->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(ball->pullLength(), 0);
}

TEST_F(PlayerViewTest, EndDragPushesWithAForceForOneStep) {
    ball->StartDrag();
    ball->EndDrag({0, 0, 2000});
    loop.RunFrames(2);
    // dv = F dt / m on the first step, then only drag and friction slow it.
    float expected = 2000 * 0.02f / ball->rigidbody()->mass();
    // The push adds 2000 * 0.02 = 40 of momentum. A force that lasted two steps would give nearly
    // twice the expected speed and break the upper bound; the lower bound leaves room for drag and
    // friction.
    EXPECT_GT(ball->rigidbody()->velocity().z, expected * 0.8f);
    EXPECT_LT(ball->rigidbody()->velocity().z, expected * 1.01f);
}

TEST_F(PlayerViewTest, CollectsGatesAndNeutralObjectsUntilTheLateStep) {
    // The gates are just 0.2 apart, less than the ball's radius, so the ball reaches the second
    // while it is still in the first.
    GateView* g1 = Spawn<GateView>("Templates/Gate", {0, 0, 4});
    GateView* g2 = Spawn<GateView>("Templates/Gate", {0, 0, 4.2f});
    ASSERT_TRUE(g1 && g2);
    g1->Initialize(Color(1, 0, 0, 1), ArithmeticRule::Operation::Addition, 3);
    g2->Initialize(Color(1, 0, 0, 1), ArithmeticRule::Operation::Multiplication, 2);
    auto* rock = Spawn<ColorlessView>("Templates/ColorlessObject", {0, 0, 7.5f});
    ASSERT_NE(rock, nullptr);
    rock->Init(Color(1, 1, 1, 1));

    ball->rigidbody()->SetVelocity({0, 0, 14});
    bool sawGates = false, sawRock = false;
    // The loop ends once both kinds of contact were seen, or after 120 frames; the flags checked
    // afterwards show which one it was.
    for (int i = 0; i < 120 && !(sawGates && sawRock); ++i) {
        loop.RunFrames(1);
        auto& gates = ball->enteredGatesOnFrame();
        // The list is not cleared until both gates are in it, so it does not matter whether they
        // are entered in the same frame.
        if (gates.size() >= 2) {
            sawGates = true;
            // Either order is accepted, since the test does not depend on which contact is
            // reported first.
            EXPECT_TRUE((gates[0] == g1 && gates[1] == g2) || (gates[0] == g2 && gates[1] == g1));
            EXPECT_TRUE(ball->_triggerHandler->enter());
            ball->ManualLateUpdate();
            EXPECT_TRUE(ball->enteredGatesOnFrame().empty());
            EXPECT_FALSE(ball->_triggerHandler->enter());
        }
        auto& rocks = ball->collidedColorlessViewsOnFrame();
        if (!rocks.empty()) {
            sawRock = true;
            EXPECT_EQ(rocks[0].get(), rock);
            ball->ManualLateUpdate();
            EXPECT_TRUE(ball->collidedColorlessViewsOnFrame().empty());
        }
    }
    EXPECT_TRUE(sawGates);
    EXPECT_TRUE(sawRock);
}

TEST_F(PlayerViewTest, PullIntoAWallStopsAtTheWall) {
    // A wall whose near face is 1.5 units beside the ball: a full pull (2 units) would put the
    // ball half inside it.
    SceneObject* wall = ctx.scene().CreateObject("Wall");
    wall->transform().SetPosition({3, 1, 0});
    // Centred at x = 3 with a width of 2, the wall has its near face at x = 2.
    wall->AddComponent<BoxCollider>()->size = {2, 4, 10};
    loop.RunFrames(2);
    Vector3 anchor = ball->transform().position();
    ball->StartDrag();
    ball->Dragging({1, 0, 0}, 3);
    // The start value lies far below any position the ball can take, so the first frame replaces
    // it.
    float maxX = -100;
    for (int i = 0; i < 30; ++i) {
        loop.RunFrames(1);
        maxX = std::max(maxX, ball->transform().position().x);
        // The height is checked in each frame, so the ball may not get past the wall by being
        // pushed up or into the ground.
        EXPECT_NEAR(ball->transform().position().y, anchor.y, 0.02f);
    }
    EXPECT_LT(maxX, 1.5f + 0.01f);  // the face at x = 2 minus the radius
    EXPECT_GT(maxX, 1.4f);          // but it does move back as far as it can
}
