/*
 * Checks how a rigid body answers forces, velocity changes, damping, constraints, transform edits
 * and child colliders. Tests set up bodies through the fixture, advance the world in steps of 0.02
 * s and compare the result with hand-worked numbers. Where contact or friction takes part, the
 * bounds are loose; where a body flies free, they are tight.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {

struct ForceCase {
    ForceMode mode;
    float dvOneStep;  // for a force of 10 on a mass of 2 during one 0.02 s step
};

// Force scales with step time and mass, 10 * 0.02 / 2 = 0.1; Acceleration ignores mass, 0.2;
// Impulse ignores time, 10 / 2 = 5; VelocityChange ignores both, 10.
TEST_F(PhysicsFixture, ForceModesChangeVelocityAsDocumented) {
    const ForceCase cases[] = {
        {ForceMode::Force, 10 * 0.02f / 2},
        {ForceMode::Acceleration, 10 * 0.02f},
        {ForceMode::Impulse, 10 / 2.0f},
        {ForceMode::VelocityChange, 10},
    };
    int i = 0;
    for (auto& c : cases) {
        // Spaced 5 m apart, because earlier balls stay in the world and keep drifting along x.
        RigidBody* rb = Ball("b" + std::to_string(i), {static_cast<float>(i) * 5, 10, 0}, 0.5f, 2);
        ++i;
        // Without gravity and drag the force alone changes the velocity, which allows the
        // near-exact comparison.
        rb->useGravity = false;
        rb->drag = 0;
        RunSteps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        RunSteps(1);
        EXPECT_FLOAT_EQ(rb->velocity().x, c.dvOneStep) << static_cast<int>(c.mode);
        // A force acts during the one following step only.
        RunSteps(3);
        EXPECT_FLOAT_EQ(rb->velocity().x, c.dvOneStep) << static_cast<int>(c.mode);
    }
}

TEST_F(PhysicsFixture, VelocityAndForceOnASleepingBodyAreKept) {
    Ground();
    RigidBody* rb = Ball("ball", {0, 0.5f, 0});
    RunSeconds(4);
    ASSERT_TRUE(rb->IsSleeping());
    // Setting a velocity has to wake the body, or the next step would leave it in place. The bound
    // of 2.5 leaves room for friction.
    rb->SetVelocity({3, 0, 0});
    EXPECT_FLOAT_EQ(rb->velocity().x, 3);
    RunSteps(1);
    EXPECT_GT(rb->velocity().x, 2.5f);

    // Placed at z = 5, off the path of the first ball, which rolls along x.
    RigidBody* other = Ball("other", {5, 0.5f, 5});
    RunSeconds(4);
    ASSERT_TRUE(other->IsSleeping());
    other->AddForce({0, 0, 100});
    RunSteps(1);
    EXPECT_GT(other->velocity().z, 1.0f);
}

TEST_F(PhysicsFixture, DragIsAPerSecondDamping) {
    RigidBody* rb = Ball("ball", {0, 10, 0});
    rb->useGravity = false;
    rb->drag = 0.5f;
    rb->SetVelocity({4, 0, 0});
    RunSteps(50);
    // 50 steps make one second, so 4 falls to about 2.426. Damping by 0.99 in each step gives
    // about 2.420, which the tolerance also accepts.
    EXPECT_NEAR(rb->velocity().x, 4 * std::exp(-0.5f), 0.01f);
}

TEST_F(PhysicsFixture, ConstraintsFreezeAxes) {
    Ground();
    RigidBody* rb = Ball("ball", {0, 3, 0});
    // Set before the first step, so gravity never gets to pull the ball down from y = 3.
    rb->constraints = FreezePositionY | FreezeRotation;
    RunSteps(1);
    rb->SetVelocity({1, 5, 0});
    rb->SetAngularVelocity({0, 0, 3});
    RunSteps(20);
    EXPECT_NEAR(rb->position().y, 3, 1e-4f);
    // Free along x, the ball covers about 0.4 m in 20 steps at 1 m/s.
    EXPECT_GT(rb->position().x, 0.3f);
    EXPECT_NEAR(rb->angularVelocity().z, 0, 1e-5f);
}

TEST_F(PhysicsFixture, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    RigidBody* rb = Ball("ball", {0, 10, 0});
    rb->useGravity = false;
    rb->SetVelocity({1, 0, 0});
    RunSteps(2);
    rb->transform().SetPosition({20, 10, 0});
    RunSteps(1);
    // The step starts from the new place: 20 plus 1 m/s * 0.02 s.
    EXPECT_NEAR(rb->position().x, 20.02f, 1e-4f);
    EXPECT_NEAR(rb->transform().position().x, 20.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
}

TEST_F(PhysicsFixture, KinematicMovePositionCarriesTheTransformAndPushes) {
    Ground();
    RigidBody* pusher = Ball("pusher", {0, 0.5f, 0});
    pusher->SetKinematic(true);
    RigidBody* ball = Ball("ball", {1.2f, 0.5f, 0});
    for (int i = 1; i <= 25; ++i) {
        // Targets are absolute and 0.04 m apart, which is 2 m/s. The balls touch once the pusher
        // reaches x = 0.2, and it ends at 25 * 0.04 = 1.0.
        pusher->MovePosition({i * 0.04f, 0.5f, 0});
        RunSteps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f);
    EXPECT_GT(ball->transform().position().x, 1.5f);
}

TEST_F(PhysicsFixture, GrowingBallStaysOnTheGroundWithoutNewContact) {
    Ground();
    RigidBody* rb = Ball("ball", {0, 0.5f, 0});
    Recorder* r = Record(&rb->sceneObject());
    RunSteps(10);
    // Doubling the scale makes the radius 1, so the ball suddenly sinks 0.5 m into the ground. It
    // must be lifted to y = 1 without being flung upwards and without the contact ending and
    // starting anew.
    rb->transform().SetLocalScale({2, 2, 2});
    RunSteps(3);
    EXPECT_NEAR(rb->position().y, 1.0f, 0.02f);
    EXPECT_LT(std::fabs(rb->velocity().y), 0.3f);
    EXPECT_EQ(r->Count("CollisionEnter"), 1);
    EXPECT_EQ(r->Count("CollisionExit"), 0);
    EXPECT_NEAR(rb->GetComponent<Collider>()->bounds().extents.x, 1.0f, 1e-5f);
}

TEST_F(PhysicsFixture, LayerMatrixLetsBodiesPassThrough) {
    BoxCollider* ground = Ground();
    ground->sceneObject().SetLayer(9);
    RigidBody* rb = Ball("ball", {0, 2, 0});
    rb->sceneObject().SetLayer(8);
    world.SetLayerCollision(8, 9, false);
    RunSeconds(1);
    // Had the layers still collided, the ball would have stopped at y = 0.5.
    EXPECT_LT(rb->position().y, -1.0f);
}

TEST_F(PhysicsFixture, ColliderOnAChildJoinsTheBodyAndIsReportedAsItself) {
    Ground();
    SceneObject* body = Make("body", {0, 3, 0});
    auto* rb = body->AddComponent<RigidBody>();
    body->AddComponent<SphereCollider>()->radius = 0.5f;
    SceneObject* foot = ctx.scene().CreateObject("foot", &body->transform());
    // The foot's underside is 1.2 below the body's origin (1 plus half of 0.4), while the sphere
    // reaches down only 0.5. Upright, the body therefore rests near y = 1.2.
    foot->transform().SetLocalPosition({0, -1, 0});
    auto* footBox = foot->AddComponent<BoxCollider>();
    footBox->size = {0.4f, 0.4f, 0.4f};
    // The recorder sits on the body, so contacts made by the child's collider have to be reported
    // there.
    Recorder* r = Record(body);
    RunSeconds(2);
    EXPECT_EQ(footBox->attachedRigidbody(), rb);
    // It came to rest on its foot, not on its sphere.
    EXPECT_GT(rb->position().y, 1.0f);
    Collider* groundCol = ctx.scene().Find("ground")->GetComponent<Collider>();
    EXPECT_GE(r->Count("CollisionEnter", groundCol), 1);
}

}  // namespace physics_test

namespace physics_test {

TEST_F(PhysicsFixture, TriggerChildOfASolidBodySensesWithoutPushing) {
    BoxCollider* ground = Ground();
    RigidBody* rb = Ball("ball", {0, 0.5f, 0});
    SceneObject* sensor = ctx.scene().CreateObject("sensor", &rb->transform());
    auto* s = sensor->AddComponent<SphereCollider>();
    // From y = 0.5 this sphere reaches 1 m below the ground's surface; if it were solid, it would
    // hold the ball up at y = 1.5.
    s->radius = 1.5f;
    s->isTrigger = true;
    Recorder* r = Record(&rb->sceneObject());
    RunSeconds(1);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);  // rests on its solid sphere
    EXPECT_EQ(r->Count("TriggerEnter", ground), 1);
    EXPECT_EQ(r->Count("CollisionEnter", ground), 1);
    EXPECT_EQ(s->attachedRigidbody(), rb);
}

TEST_F(PhysicsFixture, CapsuleStandsOnItsEnd) {
    Ground();
    SceneObject* o = Make("capsule", {0, 3, 0});
    auto* c = o->AddComponent<CapsuleCollider>();
    c->radius = 0.25f;
    c->height = 2;
    auto* rb = o->AddComponent<RigidBody>();
    // Keeps the capsule upright; lying on its side it would rest at y = 0.25.
    rb->constraints = FreezeRotation;
    RunSeconds(2);
    // The height of 2 includes the round ends, so the centre rests at 1.0.
    EXPECT_NEAR(rb->position().y, 1.0f, 0.03f);
    EXPECT_NEAR(c->bounds().extents.y, 1.0f, 1e-4f);
    EXPECT_NEAR(c->bounds().extents.x, 0.25f, 1e-4f);
}

}  // namespace physics_test
