/*
 * Runs particle systems inside an engine context and checks the particles they hold, without
 * drawing. Each test sets a system's modules, then advances the frame loop or calls Emit, and
 * reads counts, positions, sizes or liveness. A system is already playing when Make returns it, so
 * the one-shot test stops, clears and replays its system after changing the settings.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
class ParticleSystemTest : public ::testing::Test {
  protected:
    // Declared before loop, which is built from it; members are constructed in order of
    // declaration and destroyed in reverse.
    EngineContext ctx{3};
    FrameLoop loop{ctx};
    ParticleSystem* Make(const char* name, Transform* parent = nullptr) {
        auto* o = ctx.scene().CreateObject(name, parent);
        auto* ps = o->AddComponent<ParticleSystem>();
        return ps;
    }
};
}  // namespace

TEST_F(ParticleSystemTest, EmitsOverTimeStopsEmittingAndDies) {
    auto* ps = Make("Fx");
    ps->emission.rateOverTime = 30;
    ps->main.startLifetime = 0.5f;
    EXPECT_TRUE(ps->isPlaying());  // plays on awake
    loop.RunSeconds(1.0f);
    // 30 per second, each living half a second: about 15 alive at once.
    EXPECT_NEAR(ps->particleCount(), 15, 2);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    int before = ps->particleCount();
    loop.RunFrames(3);
    EXPECT_LT(ps->particleCount(), before);  // no new ones
    // Longer than the 0.5 s lifetime, so even a particle born just before Stop has expired.
    loop.RunSeconds(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    loop.RunSeconds(0.2f);
    EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, OneShotEndsAfterItsDurationAndBurstsOnce) {
    auto* ps = Make("Puff");
    ps->main.loop = false;
    ps->main.duration = 0.3f;
    ps->main.startLifetime = 0.2f;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 12}};
    // The system has been playing since Make added it, under other settings. Stop, Clear and Play
    // start it afresh, so the burst at time 0 belongs to this run.
    ps->Stop();
    ps->Clear();
    ps->Play();
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(ps->particleCount(), 12);
    // The last possible birth is at 0.3 s and a particle lives 0.2 s, so all is over by 0.5 s; the
    // frame already run adds a margin.
    loop.RunSeconds(0.5f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, EmitsOverDistanceAlongThePathMoved) {
    auto* ps = Make("Trail");
    ps->emission.rateOverTime = 0;
    ps->emission.rateOverDistance = 4;
    ps->main.startLifetime = 10;
    ps->main.startSpeed = 0;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(ps->particleCount(), 0);  // standing still
    ps->transform().SetPosition({5, 0, 0});
    loop.RunFrame(1.0f / 60);
    // 5 units moved at 4 particles per unit gives 20, all within the one frame.
    EXPECT_EQ(ps->particleCount(), 20);
    // World-space particles stay behind, spread along the way, inside the unit emitter sphere.
    for (auto& p : ps->particles()) {
        EXPECT_GE(p.position.x, -1.01f);
        EXPECT_LE(p.position.x, 6.01f);
    }
    float minX = 100;
    for (auto& p : ps->particles()) minX = std::min(minX, p.position.x);
    // Particles born only at the end point would lie at x = 4 or more, given the unit sphere
    // around x = 5. One below 2 shows that births are spread along the path.
    EXPECT_LT(minX, 2.0f);
}

TEST_F(ParticleSystemTest, ChildSystemsFollowPlayStopAndAlive) {
    auto* parent = Make("Root");
    auto* child = Make("Child", &parent->transform());
    parent->emission.rateOverTime = 0;
    child->emission.rateOverTime = 20;
    parent->Stop();
    EXPECT_FALSE(child->isEmitting());
    EXPECT_FALSE(parent->IsAlive(false));
    // The false argument limits a call to this one system, here and in IsAlive; without it the
    // call covers the children too.
    child->Play(false);
    loop.RunSeconds(0.5f);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_TRUE(parent->IsAlive());  // the child is alive
    EXPECT_FALSE(parent->IsAlive(false));
    parent->Stop();
    // Called on the parent alone, yet it must empty the child as well, or IsAlive with children
    // would still be true.
    parent->Clear();
    EXPECT_FALSE(parent->IsAlive());
}

TEST_F(ParticleSystemTest, SizeFollowsTheScaleAndDeactivationClears) {
    auto* root = ctx.scene().CreateObject("Brush");
    root->transform().SetLocalScale({3, 3, 3});
    auto* ps = Make("Mark", &root->transform());
    ps->main.startSize = 0.5f;
    ps->main.startColor = Color(1, 0, 0, 0.8f);
    loop.RunSeconds(0.5f);
    ASSERT_GT(ps->particleCount(), 0);
    // The start size of 0.5 times the inherited scale of 3.
    EXPECT_FLOAT_EQ(ps->particles().back().size, 1.5f);
    EXPECT_EQ(ps->particles().back().color, Color(1, 0, 0, 0.8f));
    ps->sceneObject().SetActive(false);
    // No frame runs in between: deactivation itself removes the particles.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->sceneObject().SetActive(true);  // plays on awake again
    EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticleSystemTest, ShapesKeepParticlesInsideTheirVolume) {
    struct Case {
        ParticleSystem::ShapeModule::Kind kind;
        float maxFromOrigin;
    };
    for (auto c : {Case{ParticleSystem::ShapeModule::Kind::Sphere, 2.0f},
                   Case{ParticleSystem::ShapeModule::Kind::Circle, 2.0f},
                   Case{ParticleSystem::ShapeModule::Kind::Cone, 2.0f},
                   Case{ParticleSystem::ShapeModule::Kind::Point, 0.0f}}) {
        auto* ps = Make("Shape");
        ps->shape.kind = c.kind;
        ps->shape.radius = 2;
        ps->main.startSpeed = 0;
        // Emit creates the particles at once. With no speed and no frame run, the positions read
        // below are the spawn positions themselves.
        ps->Emit(50);
        for (auto& p : ps->particles()) {
            EXPECT_LE(p.position.magnitude(), c.maxFromOrigin + 1e-4f);
            if (c.kind == ParticleSystem::ShapeModule::Kind::Circle) {
                EXPECT_NEAR(p.position.y, 0, 1e-5f);
            }
        }
    }
}
