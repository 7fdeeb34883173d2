// The follow camera's framing on the ground plane, checked against the camera's own projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/views/CameraFraming.h"

using namespace engine;

namespace {

struct CameraFramingTest : ::testing::Test {
    EngineContext ctx{1};
    Camera* camera = nullptr;

    CameraFramingTest() {
        auto* o = ctx.scene().CreateObject("Camera");
        o->transform().SetRotation(Quaternion::Euler(60, 0, 0));
        camera = o->AddComponent<Camera>();
        camera->fieldOfView = 55;
    }
    void Screen(int w, int h) {
        ctx.screen.SetWindowSize(w, h);
        ctx.screen.SetResolution(w, h, false);
    }
    static CameraFraming::Setup Arena(float width, float depth, float freeTop) {
        CameraFraming::Setup s;
        s.floor = Rect(-width / 2, -depth / 2, width, depth);
        s.arena = Rect(-width / 2 - 4, -depth / 2 - 4, width + 8, depth + 8);  // walls 4 thick
        s.freeTop = freeTop;
        s.minHeight = 12;
        return s;
    }
    // Where the camera, standing at `rig`, sees a world point (viewport units).
    Vector3 Seen(Vector3 rig, Vector3 world) {
        camera->transform().SetPosition(rig);
        return camera->WorldToViewportPoint(world);
    }
};

}  // namespace

TEST_F(CameraFramingTest, TheBallSitsOnTheAimRowAndThePortraitFloorFitsWallToWall) {
    struct Case {
        int w, h;
        float floorWidth, floorDepth, freeTop;
    };
    for (Case c : {Case{540, 960, 48, 30, 0.75f}, Case{1170, 2532, 30, 30, 0.8f},
                   Case{1080, 2520, 24, 44, 0.7f}, Case{960, 540, 30, 30, 0.55f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen(c.w, c.h);
        CameraFraming f(*camera, Arena(c.floorWidth, c.floorDepth, c.freeTop));
        const Vector3 ball(0, 0.5f, 0);
        const Vector3 rig = ball + f.offset();
        EXPECT_NEAR(Seen(rig, ball).x, 0.5f, 1e-3f);
        EXPECT_NEAR(Seen(rig, ball).y, f.aimRow(), 1e-3f);
        EXPECT_LT(f.aimRow(), c.freeTop);
        // The bottom row of the screen spans the floor and a little of each side wall.
        const float nearZ = rig.z + rig.y * f.GroundPerHeight({0.5f, 0}).y;
        const float left = Seen(rig, {-c.floorWidth / 2, 0, nearZ}).x,
                    right = Seen(rig, {c.floorWidth / 2, 0, nearZ}).x;
        EXPECT_GE(left, 0);
        EXPECT_LT(left, 0.05f);
        EXPECT_LE(right, 1);
        EXPECT_GT(right, 0.95f);
        EXPECT_GE(rig.y - ball.y, 12 - 1e-3f);  // never nearer than the least height
    }
}

TEST_F(CameraFramingTest, GoalsKeepTheViewInsideALongArenaAndCentreAShortOne) {
    Screen(960, 540);
    const CameraFraming::Setup longOne = Arena(24, 80, 0.8f);
    CameraFraming f(*camera, longOne);
    // Far in front of the far wall, the goal is pulled back until the top row sees the wall's
    // outer edge plus the margin; behind the near wall, until the bottom row sees the near one.
    Vector3 far = f.ClampGoal(Vector3(0, 0.5f, 500) + f.offset());
    camera->transform().SetPosition(far);
    Ray top = camera->ScreenPointToRay({ctx.screen.width * 0.5f, float(ctx.screen.height)});
    float t = -top.origin.y / top.direction.y;
    EXPECT_NEAR(top.GetPoint(t).z, longOne.arena.yMax() + CameraFraming::kMargin, 0.05f);
    Vector3 near = f.ClampGoal(Vector3(0, 0.5f, -500) + f.offset());
    camera->transform().SetPosition(near);
    Ray bottom = camera->ScreenPointToRay({ctx.screen.width * 0.5f, 0});
    t = -bottom.origin.y / bottom.direction.y;
    EXPECT_NEAR(bottom.GetPoint(t).z, longOne.arena.yMin() - CameraFraming::kMargin, 0.05f);

    // A short arena, whole below the top UI: the goal keeps its depth wherever the ball is, with
    // the arena's near and far edges as far from the bottom as from the top UI.
    Screen(540, 960);
    const CameraFraming::Setup shortOne = Arena(30, 30, 0.75f);
    CameraFraming g(*camera, shortOne);
    const Vector3 a = g.ClampGoal(Vector3(0, 0.5f, 10) + g.offset());
    const Vector3 b = g.ClampGoal(Vector3(0, 0.5f, -10) + g.offset());
    EXPECT_EQ(a.z, b.z);
    const float nearRow = Seen(a, {0, 0, shortOne.arena.yMin() - CameraFraming::kMargin}).y;
    const float farRow = Seen(a, {0, 0, shortOne.arena.yMax() + CameraFraming::kMargin}).y;
    EXPECT_GT(nearRow, 0);
    EXPECT_LT(farRow, 0.75f);
    EXPECT_NEAR(nearRow, 0.75f - farRow, 1e-3f);
}

TEST_F(CameraFramingTest, KeepInViewHoldsALaggingRigSoTheBallStaysInTheFreeRows) {
    Screen(540, 960);
    CameraFraming f(*camera, Arena(30, 60, 0.7f));
    const Vector3 ball(3, 0.5f, 20);
    for (Vector3 lag : {Vector3(0, 0, -40), Vector3(0, 0, 40), Vector3(-30, 0, 0), Vector3(30, 0, 0)}) {
        const Vector3 rig = f.KeepInView(ball + f.offset() + lag, ball);
        const Vector3 seen = Seen(rig, ball);
        EXPECT_GE(seen.y, f.ballLow() - 1e-3f);
        EXPECT_LE(seen.y, f.ballHigh() + 1e-3f);
        EXPECT_GT(seen.x, 0);
        EXPECT_LT(seen.x, 1);
    }
    // A rig already showing the ball where it may be is left alone.
    const Vector3 rig = ball + f.offset();
    EXPECT_EQ(f.KeepInView(rig, ball), rig);
}

TEST(CameraFramingPitch, TallerScreensLookDownMoreSteeply) {
    EXPECT_FLOAT_EQ(CameraFraming::PitchFor(1, 60), 60);  // square: the scene's own
    EXPECT_FLOAT_EQ(CameraFraming::PitchFor(9.0f / 21.0f, 60), CameraFraming::kMaxPitch);
    EXPECT_FLOAT_EQ(CameraFraming::PitchFor(9.0f / 30.0f, 60), CameraFraming::kMaxPitch);
    const float phone = CameraFraming::PitchFor(9.0f / 16.0f, 60),
                tall = CameraFraming::PitchFor(9.0f / 19.5f, 60);
    EXPECT_GT(phone, 60);
    EXPECT_GT(tall, phone);
    EXPECT_LT(tall, CameraFraming::kMaxPitch);
    EXPECT_FLOAT_EQ(CameraFraming::PitchFor(9.0f / 16.0f, 80), 80);  // a scene already steeper keeps its tilt
    // Wide screens look down a little more steeply too, up to kWidePitch at 21:9.
    const float wide = CameraFraming::PitchFor(16.0f / 9.0f, 60);
    EXPECT_GT(wide, 60);
    EXPECT_LT(wide, CameraFraming::kWidePitch);
    EXPECT_FLOAT_EQ(CameraFraming::PitchFor(21.0f / 9.0f, 60), CameraFraming::kWidePitch);
    EXPECT_FLOAT_EQ(CameraFraming::PitchFor(3, 60), CameraFraming::kWidePitch);
    EXPECT_FLOAT_EQ(CameraFraming::PitchFor(16.0f / 9.0f, 72), 72);
}

// Following closely: the camera comes near enough for the ball to span the share asked of the
// screen's shorter side, never farther even where the floor's width would fit from farther, and
// keeps the ball clear of the screen's edges.
TEST_F(CameraFramingTest, WithABallShareTheBallSpansItsShareOfTheShorterSide) {
    struct Case {
        int w, h;
        float floorWidth;
    };
    for (Case c : {Case{390, 844, 48}, Case{360, 800, 48}, Case{540, 1260, 30}, Case{844, 390, 48},
                   Case{1260, 540, 24}, Case{1170, 2532, 10}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen(c.w, c.h);
        CameraFraming::Setup s = Arena(c.floorWidth, 30, 0.8f);
        s.targetY = s.ballRadius = 0.5f;
        s.ballShare = 0.055f;
        s.minHeight = 4;
        CameraFraming f(*camera, s);
        const Vector3 ball(0, 0.5f, 0);
        const Vector3 rig = ball + f.offset();
        camera->transform().SetPosition(rig);
        const Vector3 a = camera->WorldToScreenPoint(ball),
                      b = camera->WorldToScreenPoint(ball + camera->transform().right() * 0.5f);
        const float share = 2 * std::hypot(b.x - a.x, b.y - a.y) / float(std::min(c.w, c.h));
        EXPECT_GE(share, 0.055f - 1e-3f);
        // In landscape it stands just there; upright, a floor narrow enough is seen wall to wall.
        if (c.w > c.h) {
            EXPECT_LT(share, 0.06f);
        }
        if (c.floorWidth == 10) {
            const float nearZ = rig.z + rig.y * f.GroundPerHeight({0.5f, 0}).y;
            EXPECT_GE(Seen(rig, {-5, 0, nearZ}).x, 0);
            EXPECT_LE(Seen(rig, {5, 0, nearZ}).x, 1);
        }
        EXPECT_EQ(f.ballLow(), CameraFraming::kCloseBallLow);
        EXPECT_EQ(f.ballSide(), CameraFraming::kCloseBallSide);
        // A rig lagging sideways is held so that the ball keeps its distance from the edge.
        const Vector3 held = f.KeepInView(rig + Vector3(40, 0, 0), ball);
        EXPECT_NEAR(Seen(held, ball).x, CameraFraming::kCloseBallSide, 0.02f);
    }
}
