/*
 * Physics events flow from the world into a Recorder, which logs them in arrival order for Count
 * and WellFormed to examine after the run. The fixture's StepCounter links the two sides: Record
 * hands its address to each recorder as a time stamp, and RunSteps watches the same number to know
 * when to stop. Attach recorders before running the steps of interest, since earlier events are
 * not replayed into the log.
 */
#pragma once
// A real Bullet world in a fresh engine context, with helpers to build bodies and colliders and
// a component that records the physics events it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"

namespace physics_test {

using namespace engine;

struct Recorder : Component {
    struct Entry {
        std::string kind;  // "TriggerEnter", "CollisionStay", ...
        // Kept for identity. The collider may be destroyed before the log is read, so compare this
        // pointer but do not dereference it.
        Collider* other;
        long long step;
    };
    std::vector<Entry> log;
    // Set by enter events alone; stays and exits leave it as it was.
    Collision lastCollision;
    // While this is null, entries carry step 0.
    long long* stepCounter = nullptr;

    void Add(const char* kind, Collider& other) {
        log.push_back({kind, &other, stepCounter ? *stepCounter : 0});
    }
    void OnTriggerEnter(Collider& c) override { Add("TriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { Add("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { Add("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override {
        lastCollision = c;
        Add("CollisionEnter", *c.collider);
    }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", *c.collider); }

    // A null other counts the kind across all colliders.
    int Count(const std::string& kind, const Collider* other = nullptr) const {
        int n = 0;
        for (auto& e : log) n += e.kind == kind && (!other || e.other == other) ? 1 : 0;
        return n;
    }
    // Enter and exit alternate (enter first) for every other collider; stays only in between.
    bool WellFormed(const std::string& prefix) const {
        // One flag per collider met so far, true between its enter and its exit.
        std::vector<std::pair<Collider*, bool>> inside;
        for (auto& e : log) {
            // Matches at position 0 only, so a "Trigger" check skips the collision events.
            if (e.kind.rfind(prefix, 0) != 0) continue;
            auto it = std::find_if(inside.begin(), inside.end(), [&](auto& p) { return p.first == e.other; });
            bool in = it != inside.end() && it->second;
            std::string phase = e.kind.substr(prefix.size());
            if (phase == "Enter" && in) return false;
            // Rejects a stay or exit with no open enter, so only an enter gets as far as adding a
            // new collider below.
            if (phase != "Enter" && !in) return false;
            if (it == inside.end()) it = inside.insert(inside.end(), {e.other, false});
            if (phase == "Enter") it->second = true;
            if (phase == "Exit") it->second = false;
        }
        // An enter still open at the end is accepted, since the overlap may outlast the run. An
        // empty log passes too.
        return true;
    }
};

// Counts physics steps so that recorded events carry the step they came in.
struct StepCounter : Component {
    long long steps = 0;
    void FixedUpdate() override { ++steps; }
};

// ctx comes first because loop and counter are built from it.
struct PhysicsFixture : ::testing::Test {
    EngineContext ctx{7};
    FrameLoop loop{ctx};
    PhysicsWorld& world = Ctx().physics();
    StepCounter* counter = ctx.scene().CreateObject("counter")->AddComponent<StepCounter>();

    SceneObject* Make(const std::string& name, Vector3 pos) {
        SceneObject* o = ctx.scene().CreateObject(name);
        o->transform().SetPosition(pos);
        return o;
    }
    BoxCollider* StaticBox(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
        auto* c = Make(name, pos)->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    // The top face lies at y = 0, so a ball of radius 0.5 placed at y = 0.5 just touches it.
    BoxCollider* Ground() { return StaticBox("ground", {0, -0.5f, 0}, {40, 1, 40}); }
    RigidBody* Ball(const std::string& name, Vector3 pos, float radius = 0.5f, float mass = 1) {
        SceneObject* o = Make(name, pos);
        o->AddComponent<SphereCollider>()->radius = radius;
        auto* rb = o->AddComponent<RigidBody>();
        rb->SetMass(mass);
        return rb;
    }
    Recorder* Record(SceneObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->stepCounter = &counter->steps;
        return r;
    }
    // Whole frames of 1/60 s; 50 physics steps a second.
    void RunSeconds(float s) { loop.RunSeconds(s); }
    // Counts real FixedUpdate calls rather than frames, so a frame that yields no step is simply
    // followed by another. Zero or fewer steps runs no frame.
    void RunSteps(int steps) {
        long long target = counter->steps + steps;
        while (counter->steps < target) loop.RunFrame(0.02f);
    }
};

}  // namespace physics_test
