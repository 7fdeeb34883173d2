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
