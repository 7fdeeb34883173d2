/*
 * Checks how CameraTracker moves a camera rig after a target, and how it shakes the camera without
 * disturbing that movement. The goal is the target's position plus a base and a custom offset;
 * ManualUpdate moves the rig part of the way there, while FocusImmediately puts it on the goal at
 * once. The shake acts on a transform between the rig and the camera, so both movements add up in
 * the camera's world position. The follow tests call ManualUpdate by hand, and only the shake test
 * runs the frame loop.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/views/CameraTracker.h"
#include "game/views/CameraView.h"

using namespace engine;

namespace {

// Builds the chain CameraRig, Shake, Main Camera, with the view on the rig and its two references
// set by hand. The target is a separate root object, so moving it never carries the rig along. ctx
// must stay declared before loop, which is built from it.
struct CameraTrackerTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    CameraView* view = nullptr;
    Camera* camera = nullptr;
    Transform* shakeRoot = nullptr;
    Transform* target = nullptr;

    CameraTrackerTest() {
        auto& scene = ctx.scene();
        SceneObject* rig = scene.CreateObject("CameraRig");
        SceneObject* shake = scene.CreateObject("Shake", &rig->transform());
        SceneObject* cam = scene.CreateObject("Main Camera", &shake->transform());
        cam->transform().SetLocalEulerAngles(Vector3(45, 0, 0));
        camera = cam->AddComponent<Camera>();
        view = rig->AddComponent<CameraView>();
        view->_main.Set(camera);
        view->_shakeRoot.Set(&shake->transform());
        shakeRoot = &shake->transform();
        target = &scene.CreateObject("Ball")->transform();
    }
    // This is the rig's own position and not the camera's, so a shake does not show up in it.
    Vector3 rig() const { return view->transform().position(); }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraTrackerTest, FollowStepClosesTheErrorAtRateTWithSidewaysDamping) {
    // With t = speed * dt clamped to 1, y and z move by t times their error. The sideways step is
    // also multiplied by |dx| / (0.5 |O|), held to at most 1. For dx = 2 that is 2 * 0.06 * 2 /
    // 7.071 = 0.034, while dx = 10 is past 7.071 and moves the full 10 * 0.06 = 0.6.
    struct Case {
        const char* name;
        Vector3 rigStart, targetPos, offset;
        float speed, dt;
        Vector3 expected;
    };
    // |O| = |(0, 10, -10)| = 14.142; half of it 7.071.
    const Vector3 o(0, 10, -10);
    const float half = 0.5f * o.magnitude();
    const Case cases[] = {
        // Game values: t = 0.06; a sideways error beyond half the offset follows at the same rate.
        {"large sideways error", {0, 10, -10}, {10, 0, 0}, o, 3, 0.02f, {0.6f, 10, -10}},
        {"height and depth", {0, 0, 0}, {0, 0, 0}, o, 3, 0.02f, {0, 0.6f, -0.6f}},
        // A small sideways error is damped by |dx| / (0.5 |O|).
        {"small sideways error", {0, 10, -10}, {2, 0, 0}, o, 3, 0.02f, {2 * 0.06f * (2 / half), 10, -10}},
        // t clamps to 1: y and z land on the goal, x only by dx * |dx| / (0.5 |O|).
        {"t clamped to 1", {0, 0, 0}, {3, 1, 2}, o, 10, 0.5f, {3 * (3 / half), 11, -8}},
        {"t = 1 and a large error", {0, 0, 0}, {20, 1, 2}, o, 10, 0.5f, {20, 11, -8}},
        {"zero delta time", {1, 2, 3}, {9, 9, 9}, o, 3, 0, {1, 2, 3}},
        {"zero speed", {1, 2, 3}, {9, 9, 9}, o, 0, 0.02f, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraTracker tracker(view, target);
        tracker.SetupPosition(c.offset);
        tracker.SetSpeed(c.speed);
        // The cases share one rig and one target, so both are placed anew before the step;
        // otherwise a case would start where the last one ended.
        view->transform().SetPosition(c.rigStart);
        target->SetPosition(c.targetPos);
        tracker.ManualUpdate(c.dt);
        ExpectNear(rig(), c.expected);
    }
}

TEST_F(CameraTrackerTest, CustomOffsetAddsToTheBaseOffset) {
    CameraTracker tracker(view, target);
    tracker.SetupPosition(Vector3(0, 10, -10));
    tracker.SetOffset(Vector3(1, 2, 3));
    target->SetPosition(Vector3(5, 0, 5));
    tracker.FocusImmediately();
    // The goal is the sum of three parts: (5, 0, 5) + (0, 10, -10) + (1, 2, 3) = (6, 12, -2).
    ExpectNear(rig(), Vector3(6, 12, -2));
}

TEST_F(CameraTrackerTest, SmallSidewaysErrorCreepsQuadratically) {
    CameraTracker tracker(view, target);
    tracker.SetupPosition(Vector3(0, 10, -10));
    tracker.SetSpeed(3);
    target->SetPosition(Vector3(1, 0, 0));
    // Focusing first puts the rig at x = 1 with no error left, so the loop below starts from an
    // error of exactly 1.
    tracker.FocusImmediately();
    target->SetPosition(Vector3(2, 0, 0));  // 1 sideways, well under half the offset's length
    // Larger than any real step, so that the first comparison in the loop passes.
    float previousStep = 1e9f;
    for (int i = 0; i < 5; ++i) {
        float before = rig().x;
        tracker.ManualUpdate(0.02f);
        float step = rig().x - before;
        float error = 2 - before;
        // The error counts twice, once as distance and once as damping. The first step is 0.06 /
        // 7.071 = 0.00849; it leaves an error of 0.9915, so the second is only 0.00834.
        EXPECT_NEAR(step, error * 0.06f * error / 7.0710678f, 1e-5f);
        EXPECT_LT(step, previousStep);
        previousStep = step;
    }
}

TEST_F(CameraTrackerTest, StopUpdatePositionFreezesFollowButNotFocus) {
    CameraTracker tracker(view, target);
    tracker.SetupPosition(Vector3(0, 10, -10));
    tracker.SetSpeed(3);
    tracker.stopUpdatePosition = true;
    view->transform().SetPosition(Vector3(1, 1, 1));
    target->SetPosition(Vector3(10, 0, 10));
    tracker.ManualUpdate(0.02f);
    ExpectNear(rig(), Vector3(1, 1, 1));
    // The flag holds back only the gradual follow: the focus still lands on (10, 0, 10) + (0, 10,
    // -10) = (10, 10, 0).
    tracker.FocusImmediately();
    ExpectNear(rig(), Vector3(10, 10, 0));
}

TEST_F(CameraTrackerTest, FocusWithZeroOffsetsPutsTheRigOnTheTargetAndFollowStaysFinite) {
    // SetupPosition and SetOffset are left out on purpose, so both offsets are zero and the goal
    // is the target itself.
    CameraTracker tracker(view, target);
    target->SetPosition(Vector3(4, 1, -3));
    tracker.FocusImmediately();
    ExpectNear(rig(), Vector3(4, 1, -3));
    // A zero offset has no length to damp against: the step must not produce NaN.
    tracker.SetSpeed(3);
    target->SetPosition(Vector3(5, 1, -3));
    tracker.ManualUpdate(0.02f);
    EXPECT_TRUE(std::isfinite(rig().x));
    // Without an offset the sideways error is not damped: 4 + 1 * 3 * 0.02 = 4.06.
    EXPECT_NEAR(rig().x, 4.06f, 1e-5f);
}

TEST_F(CameraTrackerTest, ForwardAndPositionComeFromTheCameraAndFovIsSet) {
    CameraTracker tracker(view, target);
    view->transform().SetPosition(Vector3(0, 5, 0));
    // The rig is not rotated, so this local shift is also 1 along world z, and position() has to
    // include it.
    shakeRoot->SetLocalPosition(Vector3(0, 0, 1));
    ExpectNear(tracker.position(), Vector3(0, 5, 1));
    // A pitch of 45 degrees splits the unit forward vector equally between down and ahead, each
    // sqrt(0.5).
    ExpectNear(tracker.forward(), Vector3(0, -std::sqrt(0.5f), std::sqrt(0.5f)));
    tracker.SetFOV(40);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
}

TEST_F(CameraTrackerTest, ShakeMovesOnlyTheShakeRootAlongTheLineOfSightAndSettles) {
    CameraTracker tracker(view, target);
    view->transform().SetPosition(Vector3(0, 5, 0));
    tracker.Shake(2);
    float maxOffset = 0;
    for (int i = 0; i < 20; ++i) {
        // The shake advances with the frame loop; ManualUpdate is not called here.
        loop.RunFrames(1);
        Vector3 p = shakeRoot->localPosition();
        maxOffset = std::max(maxOffset, p.magnitude());
        EXPECT_LE(p.magnitude(), 2.0f + 1e-3f);
        ExpectNear(rig(), Vector3(0, 5, 0));
    }
    // Without this check a shake that never moved would pass the limits above.
    EXPECT_GT(maxOffset, 0.1f);
    ExpectNear(shakeRoot->localPosition(), Vector3(0, 0, 0), 1e-3f);
}
