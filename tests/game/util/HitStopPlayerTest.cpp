/*
 * Checks how HitStopPlayer freezes a rigid body by making it kinematic and gives it its motion
 * back when the stop ends. Play requests a stop, and ManualUpdate advances the cooldown, the delay
 * and the freeze, so the tests drive that clock by hand. The frame loop runs only in the velocity
 * test, where physics has to step the body between updates.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "game/util/HitStopPlayer.h"

using namespace engine;

namespace {

// ctx must stay declared before loop, because members are built in order and the loop is built
// from the context. Gravity and both drags are off so that physics alone changes no velocity, and
// a value read before a stop can be compared exactly with one read after it.
struct HitStopFixture : ::testing::Test {
    EngineContext ctx{4};
    FrameLoop loop{ctx};
    RigidBody* body = nullptr;
    SphereCollider* collider = nullptr;
    HitStopFixture() {
        SceneObject* o = ctx.scene().CreateObject("ball");
        o->transform().SetPosition({0, 5, 0});
        collider = o->AddComponent<SphereCollider>();
        body = o->AddComponent<RigidBody>();
        body->useGravity = false;
        body->drag = 0;
        body->angularDrag = 0;
    }
};

}  // namespace

TEST_F(HitStopFixture, CooldownRefusesRequestsForOneSecondLessTheDuration) {
    HitStopPlayer hs(body);
    hs.Play(0.25f);
    EXPECT_TRUE(hs.playing());
    for (int i = 0; i < 4; ++i) hs.ManualUpdate(0.125f);  // 0.5 s
    EXPECT_FALSE(hs.playing());
    hs.Play(0.25f);  // cooldown 0.75 s, 0.25 s left
    EXPECT_FALSE(hs.playing());
    hs.ManualUpdate(0.125f);
    hs.Play(0.25f);
    EXPECT_FALSE(hs.playing());
    // The refused requests did not restart the cooldown: 0.625 + 0.25 = 0.875 s is past the 0.75 s
    // set by the first Play.
    hs.ManualUpdate(0.25f);  // 0.875 s since the first request
    hs.Play(0.25f);
    EXPECT_TRUE(hs.playing());
}

TEST_F(HitStopFixture, ASecondRequestDuringALongStopOnlyRenewsTheCooldown) {
    HitStopPlayer hs(body);
    hs.Play(1.5f);
    for (int i = 0; i < 8; ++i) hs.ManualUpdate(0.125f);  // 1 s frozen
    EXPECT_TRUE(body->isKinematic());
    hs.Play(1.5f);  // accepted (cooldown 0) but the running stop is not extended
    for (int i = 0; i < 3; ++i) hs.ManualUpdate(0.125f);
    EXPECT_TRUE(hs.playing());
    hs.ManualUpdate(0.125f);  // 1.5 s
    EXPECT_FALSE(hs.playing());
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(HitStopFixture, DelayThenFreezeCountedFromTheFrameTheDelayRunsOut) {
    HitStopPlayer hs(body);
    hs.Play(0.5f, 0.25f);
    std::vector<bool> frozen;
    for (int i = 0; i < 6; ++i) {
        hs.ManualUpdate(0.125f);
        frozen.push_back(body->isKinematic());
    }
    // Update 2 uses up the 0.25 s delay and its whole 0.125 s already counts as frozen, so the 0.5
    // s freeze ends on update 5, not 6.
    EXPECT_EQ(frozen, (std::vector<bool>{false, true, true, true, false, false}));
    EXPECT_FALSE(hs.playing());

    HitStopPlayer zero(body);
    zero.Play(0, 0);
    zero.ManualUpdate(0.0625f);  // frozen and released within the one update
    EXPECT_FALSE(zero.playing());
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(HitStopFixture, BodyMovesOnWithExactlyTheVelocitiesItHadAndCollidersStayOn) {
    HitStopPlayer hs(body, {collider});
    loop.RunFrames(2);
    body->SetVelocity({1.5f, 0, -2});
    body->SetAngularVelocity({0, 3, 0});
    loop.RunFrames(2);
    Vector3 v = body->velocity(), w = body->angularVelocity();
    hs.Play(0.25f);
    hs.ManualUpdate(1.0f / 60);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->velocity(), (Vector3{}));
    Vector3 at = body->position();
    for (int i = 0; i < 10; ++i) {
        loop.RunFrame(1.0f / 60);
        hs.ManualUpdate(1.0f / 60);
        EXPECT_TRUE(collider->enabled());
        if (hs.playing()) {
            EXPECT_EQ(body->position(), at);
        }
    }
    // The bound makes a stop that never ends fail the assertion below instead of hanging. No frame
    // runs here, so the body is still at `at` when released.
    for (int i = 0; i < 10 && hs.playing(); ++i) hs.ManualUpdate(1.0f / 60);
    ASSERT_FALSE(hs.playing());
    EXPECT_EQ(body->velocity(), v);
    EXPECT_EQ(body->angularVelocity(), w);
    loop.RunFrame(0.02f);
    EXPECT_NEAR(body->position().x, at.x + v.x * 0.02f, 1e-5f);
    EXPECT_NEAR(body->position().z, at.z + v.z * 0.02f, 1e-5f);
}
