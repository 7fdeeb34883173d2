#include "PhysicsFixture.h"

namespace physics_test {

TEST_F(PhysicsFixture, SphereRollingThroughTriggerGivesOneEnterStaysAndOneExit) {
    Ground();
    BoxCollider* gate = StaticBox("gate", {3, 1, 0}, {1, 2, 2}, true);
    RigidBody* ball = Ball("ball", {0, 0.5f, 0});
    ball->drag = 0;
    Recorder* onBall = Record(&ball->sceneObject());
    Recorder* onGate = Record(&gate->sceneObject());
    RunSteps(1);
    ball->SetVelocity({5, 0, 0});
    RunSeconds(2);

    EXPECT_GT(ball->position().x, 5.0f);
    for (Recorder* r : {onBall, onGate}) {
        EXPECT_EQ(r->Count("TriggerEnter"), 1);
        EXPECT_EQ(r->Count("TriggerExit"), 1);
        EXPECT_GE(r->Count("TriggerStay"), 5);
        EXPECT_TRUE(r->WellFormed("Trigger"));
    }
    EXPECT_EQ(onBall->Count("TriggerEnter", gate), 1);
    EXPECT_EQ(onGate->Count("TriggerEnter", ball->GetComponent<Collider>()), 1);
    // Rolling on the ground is one contact all along: no flicker.
    Collider* ground = ctx.scene().Find("ground")->GetComponent<Collider>();
    EXPECT_EQ(onBall->Count("CollisionEnter", ground), 1);
    EXPECT_EQ(onBall->Count("CollisionExit", ground), 0);
    // The trigger never pushed the ball.
    EXPECT_NEAR(ball->velocity().z, 0.0f, 1e-3f);
}

}  // namespace physics_test

namespace physics_test {

TEST_F(PhysicsFixture, BallHittingABoxGivesAContactEnterWithASaneRecord) {
    Ground();
    SceneObject* boxObj = Make("box", {3, 0.5f, 0});
    auto* box = boxObj->AddComponent<BoxCollider>();
    auto* boxBody = boxObj->AddComponent<RigidBody>();
    RigidBody* ball = Ball("ball", {0, 0.5f, 0});
    Recorder* onBall = Record(&ball->sceneObject());
    Recorder* onBox = Record(boxObj);
    RunSteps(1);
    ball->SetVelocity({6, 0, 0});
    RunSeconds(1);

    ASSERT_EQ(onBall->Count("CollisionEnter", box), 1);
    EXPECT_EQ(onBox->Count("CollisionEnter", ball->GetComponent<Collider>()), 1);
    // The box got pushed along +x.
    EXPECT_GT(boxBody->velocity().x + (boxObj->transform().position().x - 3), 0.1f);
    // The record of the ball's last contact enter: the one with the box.
    const Collision& rec = onBall->lastCollision;
    EXPECT_EQ(rec.collider, box);
    EXPECT_EQ(rec.rigidbody, boxBody);
    EXPECT_EQ(&rec.sceneObject(), boxObj);
    ASSERT_FALSE(rec.contacts.empty());
    // The normal points from the box towards the ball; the point lies between them.
    EXPECT_LT(rec.contacts[0].normal.x, -0.9f);
    EXPECT_NEAR(rec.contacts[0].point.x, 2.5f, 0.15f);
    EXPECT_LE(rec.contacts[0].separation, 0.021f);
    // The ball approached at about 6 m/s (less what rolling cost it).
    EXPECT_GT(rec.relativeVelocity.x, 4.0f);
    EXPECT_TRUE(onBall->WellFormed("Collision"));
    EXPECT_TRUE(onBox->WellFormed("Collision"));
}

TEST_F(PhysicsFixture, DestroyedOrDisabledBodyGivesItsExits) {
    BoxCollider* gate = StaticBox("gate", {0, 0, 0}, {4, 4, 4}, true);
    Recorder* onGate = Record(&gate->sceneObject());
    RigidBody* a = Ball("a", {0, 0, 0});
    RigidBody* b = Ball("b", {1, 0, 0});
    a->useGravity = b->useGravity = false;
    Collider* ca = a->GetComponent<Collider>();
    Collider* cb = b->GetComponent<Collider>();
    RunSteps(3);
    ASSERT_EQ(onGate->Count("TriggerEnter"), 2);

    ctx.scene().Destroy(&a->sceneObject());
    EXPECT_EQ(onGate->Count("TriggerExit", ca), 0);  // destruction takes effect at the end of the frame
    loop.RunFrame(0.0f);
    EXPECT_EQ(onGate->Count("TriggerExit", ca), 1);

    b->sceneObject().SetActive(false);
    EXPECT_EQ(onGate->Count("TriggerExit", cb), 1);
    RunSteps(3);
    EXPECT_EQ(onGate->Count("TriggerExit"), 2);
    b->sceneObject().SetActive(true);
    RunSteps(2);
    EXPECT_EQ(onGate->Count("TriggerEnter", cb), 2);
    EXPECT_TRUE(onGate->WellFormed("Trigger"));
    EXPECT_EQ(world.activePairCount(), 1);
}

TEST_F(PhysicsFixture, KinematicSwitchAndBackKeepsTriggerOverlapWithoutExitOrEnter) {
    Ground();
    BoxCollider* zone = StaticBox("zone", {0, 1, 0}, {10, 2, 10}, true);
    RigidBody* ball = Ball("ball", {0, 0.5f, 0});
    Recorder* onBall = Record(&ball->sceneObject());
    RunSteps(2);
    ball->SetVelocity({1, 0, 0});
    RunSteps(5);
    ASSERT_EQ(onBall->Count("TriggerEnter", zone), 1);
    Vector3 v = ball->velocity();

    ball->SetKinematic(true);
    RunSteps(10);
    Vector3 frozenAt = ball->position();
    RunSteps(10);
    EXPECT_EQ(ball->position(), frozenAt);  // a kinematic body stays where its transform is
    ball->SetVelocity(v);
    ball->SetKinematic(false);
    RunSteps(1);
    EXPECT_NEAR(ball->velocity().x, v.x, 0.05f);
    RunSteps(10);

    EXPECT_EQ(onBall->Count("TriggerEnter", zone), 1);
    EXPECT_EQ(onBall->Count("TriggerExit", zone), 0);
    EXPECT_TRUE(onBall->WellFormed("Trigger"));
    // A kinematic body resting on static ground is no solid contact; the ground contact ends and
    // starts again cleanly.
    EXPECT_TRUE(onBall->WellFormed("Collision"));
    EXPECT_GT(ball->position().x, frozenAt.x + 0.1f);
}

}  // namespace physics_test
