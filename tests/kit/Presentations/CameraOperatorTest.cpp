/*
 * Checks how a camera is moved so that its line of sight meets a target, at once, eased over time,
 * or by following. The camera starts in a fixed pose whose sight line meets the ground at the
 * origin, which makes the goals easy to work out by hand. The routines run on a host component and
 * advance with the frame loop, while the following one takes its time step from the last
 * ManualUpdate. operating() is watched to see when a routine has let go of the camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "kit/Presentations/CameraOperator.h"

using namespace engine;
using Tessel::Scripts::Presentations::CameraOperator;

namespace {

struct Host : Component {};

// Camera at (0, 10, -10) looking down at 45 degrees: forward = (0, -1, 1) normalised.
struct CameraOperatorTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    Camera* camera = nullptr;
    Host* host = nullptr;

    CameraOperatorTest() {
        SceneObject* cam = ctx.scene().CreateObject("Camera");
        cam->transform().SetPosition(Vector3(0, 10, -10));
        cam->transform().SetEulerAngles(Vector3(45, 0, 0));
        camera = cam->AddComponent<Camera>();
        host = ctx.scene().CreateObject("Host")->AddComponent<Host>();
    }
    Vector3 pos() const { return camera->transform().position(); }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraOperatorTest, FocusImmediatelySlidesHorizontallyOntoTheTargetsHeight) {
    struct Case {
        Vector3 target, expected;
    };
    // Line of sight meets y = 0 at (0, 0, 0): offset (3, 0, 4). At y = 2 it meets (0, 2, -2): offset (0, 0,
    // 2).
    const Case cases[] = {{{3, 0, 4}, {3, 10, -6}}, {{0, 2, 0}, {0, 10, -8}}};
    // The camera goes back to its start for each case, since the case before has moved it.
    for (const Case& c : cases) {
        camera->transform().SetPosition(Vector3(0, 10, -10));
        CameraOperator op(camera);
        op.FocusCameraImmediately(c.target);
        ExpectNear(pos(), c.expected);
        ExpectNear(op.GetPosition(), c.expected);
        // Only the position may change; a camera turned towards the target would lose its 45
        // degree tilt.
        EXPECT_NEAR(camera->transform().eulerAngles().x, 45, 1e-3f);
    }
}

TEST_F(CameraOperatorTest, FocusRoutineEasesOntoTheGoalAndClearsOperating) {
    CameraOperator op(camera);
    EXPECT_FALSE(op.operating());
    host->StartRoutine(op.CoFocusCamera(Vector3(3, 0, 4), 1.0f, Ease::Linear));
    EXPECT_TRUE(op.operating());
    loop.RunFrames(30);  // 0.5 s
    // Half of a linear second: halfway from (0, 10, -10) to (3, 10, -6).
    ExpectNear(pos(), Vector3(1.5f, 10, -8), 1e-3f);
    EXPECT_TRUE(op.operating());
    // One frame more than the second needs, so rounding in the summed steps cannot leave the move
    // short of its goal. The flag is checked two frames later still.
    loop.RunFrames(31);
    ExpectNear(pos(), Vector3(3, 10, -6));
    loop.RunFrames(2);
    EXPECT_FALSE(op.operating());
}

TEST_F(CameraOperatorTest, TrackDownClosesAGrowingFractionEachPass) {
    CameraOperator op(camera);
    // Sets the step the routine counts down with. It is not called again, so each pass takes 0.1
    // off the remaining second, whatever the loop's own frame time is.
    op.ManualUpdate(0.1f);
    const Vector3 target(3, 0, 4);
    const Vector3 goal(3, 10, -6);  // fixed: a horizontal move keeps the offset's geometry
    auto getTarget = [target] { return target; };
    host->StartRoutine(op.CoTrackDownCamera(getTarget, 1.0f));
    EXPECT_TRUE(op.operating());
    // The first pass ran at once with remaining 0.9.
    float k1 = 0.85f + 0.15f * 0.9f;
    EXPECT_NEAR((pos() - goal).magnitude(), 5 * k1, 1e-4f);
    float before = (pos() - goal).magnitude();
    loop.RunFrames(1);
    float k2 = 0.85f + 0.15f * 0.8f;
    EXPECT_NEAR((pos() - goal).magnitude(), before * k2, 1e-4f);
}

TEST_F(CameraOperatorTest, TrackDownsLastPassRunsWithRemainingTimeBetweenMinusStepAndZero) {
    CameraOperator op(camera);
    op.ManualUpdate(0.25f);  // exact in binary: remaining 0.75, 0.5, 0.25, 0, -0.25
    auto getTarget = [] { return Vector3(3, 0, 4); };
    const Vector3 goal(3, 10, -6);
    host->StartRoutine(op.CoTrackDownCamera(getTarget, 1.0f));
    // The first pass ran when the routine started, with 0.75 left; these three frames bring 0.5,
    // 0.25 and 0.
    loop.RunFrames(3);
    float d4 = (pos() - goal).magnitude();
    loop.RunFrames(1);  // the fifth pass, remaining -0.25: k = 0.85
    EXPECT_TRUE(op.operating());
    // The factor stays at 0.85 for negative time. Unclamped it would be 0.85 - 0.15 * 0.25 =
    // 0.8125.
    EXPECT_NEAR((pos() - goal).magnitude(), d4 * 0.85f, 1e-4f);
    Vector3 before = pos();
    // This frame only ends the routine: the flag clears and the camera no longer moves.
    loop.RunFrames(1);
    EXPECT_FALSE(op.operating());
    ExpectNear(pos(), before);
}

TEST_F(CameraOperatorTest, TrackDownWithoutTimeStepNeverEnds) {
    // ManualUpdate is left out, so the step is zero and the remaining time never falls. Two
    // seconds of frames pass, four times the requested 0.5 s. Callers must feed ManualUpdate for
    // the routine to finish.
    CameraOperator op(camera);
    auto getTarget = [] { return Vector3(1, 0, 0); };
    host->StartRoutine(op.CoTrackDownCamera(getTarget, 0.5f));
    loop.RunFrames(120);
    EXPECT_TRUE(op.operating());
}
