// One physics step of a level-sized arena: 6 balls rolling about, 10 trigger gates, 20 neutral
// bodies, a ground and four walls; trigger and contact events go to the kit's handlers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include "BenchMain.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "kit/Views/CollisionHandler.h"
#include "kit/Views/TriggerHandler.h"

using namespace engine;

namespace {

// Construction lays out the level, attaches the handlers and runs ten frames, so timing starts
// only after those. The benchmark then calls the physics world directly, which keeps the rest of
// the frame loop out of the measurement. The gate handlers capture this arena's address, so it
// must not be moved or copied while they can fire.
struct Arena {
    EngineContext ctx{11};
    FrameLoop loop{ctx};
    std::vector<RigidBody*> balls;
    int gatesEntered = 0;

    // Adds no rigid body, so ground, walls and gates are colliders alone; a caller that wants a
    // body adds it through the returned collider's object.
    BoxCollider* Box(Vector3 pos, Vector3 size, bool trigger = false) {
        SceneObject* o = ctx.scene().CreateObject("box");
        o->transform().SetPosition(pos);
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }

    Arena() {
        Box({0, -0.5f, 0}, {30, 1, 30});
        for (int side = 0; side < 4; ++side) {
            // Sides 0 to 3 land at z = 15, x = 15, z = -15 and x = -15.
            float s = side < 2 ? 1.0f : -1.0f;
            bool alongX = side % 2 == 0;
            Box(alongX ? Vector3{0, 1, 15 * s} : Vector3{15 * s, 1, 0},
                alongX ? Vector3{30, 2, 1} : Vector3{1, 2, 30});
        }
        for (int i = 0; i < 10; ++i) {
            // 0.628 is about a tenth of a full turn in radians, which spaces the ten gates evenly
            // around the circle.
            float a = i * 0.628f;
            Box({9 * std::cos(a), 1, 9 * std::sin(a)}, {2, 2, 0.3f}, true);
        }
        for (int i = 0; i < 20; ++i) {
            // Five columns by four rows: i = 7 is column 2, row 1, so x = 0 and z = -2.
            BoxCollider* b = Box({-10 + (i % 5) * 5.0f, 0.5f, -6 + (i / 5) * 4.0f}, {1, 1, 1});
            b->sceneObject().AddComponent<RigidBody>()->SetMass(0.5f);
        }
        for (int i = 0; i < 6; ++i) {
            SceneObject* o = ctx.scene().CreateObject("ball");
            o->transform().SetPosition({-6 + i * 2.5f, 0.5f, 3});
            o->AddComponent<SphereCollider>();
            auto* rb = o->AddComponent<RigidBody>();
            auto* th = o->AddComponent<Tessel::Scripts::Views::TriggerHandler>();
            th->Setup();
            th->onEnter = [this](Collider&) { ++gatesEntered; };
            o->AddComponent<Tessel::Scripts::Views::CollisionHandler>()->SetupForAll();
            rb->SetVelocity({std::cos(i * 1.1f) * 8, 0, std::sin(i * 1.1f) * 8});
            balls.push_back(rb);
        }
        loop.RunFrames(10);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Arena arena;
    PhysicsWorld& world = Ctx().physics();
    long step = 0;
    for (auto _ : state) {
        // Keep the balls going, as players do.
        if (++step % 50 == 0)
            for (size_t i = 0; i < arena.balls.size(); ++i) {
                // The 37 turns each ball's push about 0.48 radians from the previous one's: at
                // step 50, ball 0 gets 0.65 and ball 1 about 1.13.
                float a = static_cast<float>(step + i * 37) * 0.013f;
                arena.balls[i]->AddForce({std::cos(a) * 300, 0, std::sin(a) * 300});
            }
        world.PhysicsStep(0.02f);
    }
    state.counters["bodies"] = world.bodyCount();
    // A total rather than a per-step figure, so it grows with the iteration count; entries during
    // the arena's first ten frames count too.
    state.counters["gatesEntered"] = arena.gatesEntered;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunGameBenchmarks(argc, argv);
}
