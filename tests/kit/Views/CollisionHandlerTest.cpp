/*
 * Checks which contacts CollisionHandler lets through, what it then reports, and what it
 * remembers. Most tests skip the physics: Record builds a contact by hand and the test passes it
 * straight to the OnCollision methods, while the callbacks wired in NewHandler append a line to
 * the shared list calls. A table of cases pairs a filter, set by Apply, with the other object's
 * kinds and tag. The last test lets a simulated ball run into a box, so that the engine itself
 * delivers the contacts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "kit/Views/CollisionHandler.h"

using namespace engine;
using Tessel::Scripts::Views::CollisionHandler;
using Tessel::Scripts::Views::ComponentTypeId;

namespace {

struct KindA : Component {};
struct KindB : Component {};

enum class Setup { Fresh, TypeA, TypesBA, TagGate, TagAndTypeA, ForAll, ForAllThenTag };

// One filter and one other object, with the expected outcome. The component text is compared only
// when passes is true, so failing rows leave it empty; "none" stands for a callback that received
// a null pointer.
struct Case {
    const char* what;
    Setup setup;
    bool hasA, hasB;
    const char* tag;
    bool passes;
    const char* component;
};

const Case kCases[] = {
    {"fresh handler lets nothing pass", Setup::Fresh, true, true, "Gate", false, ""},
    {"type found", Setup::TypeA, true, false, "Untagged", true, "A"},
    {"type missing", Setup::TypeA, false, true, "Untagged", false, ""},
    {"types in the order given", Setup::TypesBA, true, true, "Untagged", true, "B"},
    {"tag passes with no component", Setup::TagGate, false, false, "Gate", true, "none"},
    {"tags are tested before types", Setup::TagAndTypeA, true, false, "Gate", true, "none"},
    {"setups add up: the type still counts", Setup::TagAndTypeA, true, false, "Untagged", true, "A"},
    {"neither tag nor type", Setup::TagAndTypeA, false, true, "Other", false, ""},
    {"all passes with no component", Setup::ForAll, true, false, "Untagged", true, "none"},
    {"nothing turns all off", Setup::ForAllThenTag, false, false, "Other", true, "none"},
};

void Apply(CollisionHandler& h, Setup s) {
    switch (s) {
        case Setup::Fresh:
            break;
        case Setup::TypeA:
            h.Setup<KindA>();
            break;
        case Setup::TypesBA:
            // KindB is listed first on purpose. The object in this case has both kinds, and the
            // expected report is B, so the list order decides and not the order in which
            // components were added.
            h.Setup(std::vector{ComponentTypeId::Of<KindB>(), ComponentTypeId::Of<KindA>()});
            break;
        case Setup::TagGate:
            h.Setup("Gate");
            break;
        case Setup::TagAndTypeA:
            h.Setup<KindA>();
            h.Setup("Gate");
            break;
        case Setup::ForAll:
            h.SetupForAll();
            break;
        case Setup::ForAllThenTag:
            h.SetupForAll();
            h.Setup("Gate");
            // An empty type list is the last of three setups, and the object in this case has
            // neither kind nor the Gate tag. It still passes, so neither call withdrew what
            // SetupForAll granted.
            h.Setup(std::vector<ComponentTypeId>{});
            break;
    }
}

struct CollisionHandlerFixture : ::testing::Test {
    EngineContext ctx{3};
    std::vector<std::string> calls;

    CollisionHandler* NewHandler() {
        auto* h = ctx.scene().CreateObject("ball")->AddComponent<CollisionHandler>();
        auto kind = [](Component* c) -> std::string {
            // Null has to be tested first, because a contact that passes by tag or by SetupForAll
            // arrives here without a component. A "?" would mean a component of neither kind and
            // matches no expected line.
            return !c ? "none" : dynamic_cast<KindA*>(c) ? "A" : dynamic_cast<KindB*>(c) ? "B" : "?";
        };
        h->onEnter = [this](const Collision& c) { calls.push_back("enter:" + c.sceneObject().name()); };
        h->onStay = [this](const Collision& c) { calls.push_back("stay:" + c.sceneObject().name()); };
        h->onExit = [this](const Collision& c) { calls.push_back("exit:" + c.sceneObject().name()); };
        h->onEnterComponent = [this, kind](Component* c) { calls.push_back("enterComponent:" + kind(c)); };
        h->onStayComponent = [this, kind](Component* c) { calls.push_back("stayComponent:" + kind(c)); };
        h->onExitComponent = [this, kind](Component* c) { calls.push_back("exitComponent:" + kind(c)); };
        return h;
    }
    // A contact record whose other side is a body on `name` with a collider on a child object:
    // the filter looks at the body's object.
    Collision Record(const std::string& name, bool a, bool b, const std::string& tag) {
        SceneObject* body = ctx.scene().CreateObject(name);
        body->SetTag(tag);
        if (a) body->AddComponent<KindA>();
        if (b) body->AddComponent<KindB>();
        auto* rb = body->AddComponent<RigidBody>();
        SceneObject* part = ctx.scene().CreateObject(name + "-part", &body->transform());
        Collision c;
        // The collider sits on the child while tag and kinds are on the body alone. A filter that
        // looked at the collider's own object would fail the passing rows, and the logged name
        // would end in "-part".
        c.collider = part->AddComponent<BoxCollider>();
        c.rigidbody = rb;
        c.contacts.push_back({{1, 2, 3}, {0, 1, 0}, -0.01f});
        return c;
    }
};

}  // namespace

TEST_F(CollisionHandlerFixture, FiltersByTagsThenTypesOrAll) {
    int i = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Setups add up on a handler, so each row needs a fresh one; filters left from earlier
        // rows would let later contacts pass.
        CollisionHandler* h = NewHandler();
        Apply(*h, c.setup);
        std::string name = "other" + std::to_string(i++);
        Collision record = Record(name, c.hasA, c.hasB, c.tag);
        for (std::string p : {"enter", "stay", "exit"}) {
            calls.clear();
            // The flags stay set until a reset. Without this call, enter() would still be true in
            // the "stay" round and the checks below would fail.
            h->ResetTriggerState();
            if (p == "enter") h->OnCollisionEnter(record);
            if (p == "stay") h->OnCollisionStay(record);
            if (p == "exit") h->OnCollisionExit(record);
            // Stops the test before the optional is dereferenced. The record must be there for
            // contacts that fail the filter as well.
            ASSERT_TRUE(h->collision().has_value());
            EXPECT_EQ(h->collision()->collider, record.collider);
            EXPECT_EQ(h->enter(), c.passes && p == "enter");
            EXPECT_EQ(h->stay(), c.passes && p == "stay");
            EXPECT_EQ(h->exit(), c.passes && p == "exit");
            // Comparing the whole list checks three things at once: both callbacks ran, each ran
            // once, and the collision callback came before the component callback.
            if (c.passes)
                EXPECT_EQ(calls, (std::vector<std::string>{p + ":" + name, p + "Component:" + c.component}));
            else
                EXPECT_TRUE(calls.empty());
        }
    }
}

TEST_F(CollisionHandlerFixture, ResetClearsFlagsAndRecordButKeepsTheFilter) {
    CollisionHandler* h = NewHandler();
    h->Setup("Neutral");
    Collision neutral = Record("box", false, false, "Neutral");
    Collision wall = Record("wall", false, false, "Wall");
    h->OnCollisionEnter(neutral);
    h->OnCollisionStay(wall);  // fails but replaces the record
    // The flag from the first contact outlives the failed second one, while the record already
    // belongs to the wall. Flags and record can therefore speak of different contacts.
    EXPECT_TRUE(h->enter());
    EXPECT_FALSE(h->stay());
    EXPECT_EQ(h->collision()->collider, wall.collider);
    h->ResetTriggerState();
    EXPECT_FALSE(h->enter() || h->stay() || h->exit());
    EXPECT_FALSE(h->collision().has_value());
    calls.clear();
    // No Setup call comes between the reset and this contact, so its passing shows that the
    // "Neutral" tag is still in the filter.
    h->OnCollisionExit(neutral);
    EXPECT_TRUE(h->exit());
    EXPECT_EQ(calls, (std::vector<std::string>{"exit:box", "exitComponent:none"}));
}

TEST(CollisionHandlerWorld, BallBumpingABoxReportsItsComponent) {
    EngineContext ctx{5};
    FrameLoop loop{ctx};
    auto* ground = ctx.scene().CreateObject("ground")->AddComponent<BoxCollider>();
    ground->transform().SetPosition({0, -0.5f, 0});
    // One unit thick and centred at -0.5, so the top face lies at y = 0, the height the ball and
    // the box are placed for.
    ground->size = {40, 1, 40};
    SceneObject* box = ctx.scene().CreateObject("box");
    box->transform().SetPosition({2, 0.5f, 0});
    box->AddComponent<BoxCollider>();
    box->AddComponent<RigidBody>();
    box->AddComponent<KindB>();

    SceneObject* ball = ctx.scene().CreateObject("ball");
    ball->transform().SetPosition({0, 0.5f, 0});
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<RigidBody>();
    auto* h = ball->AddComponent<CollisionHandler>();
    // Set before the first frame, since a fresh handler lets nothing pass and contacts would go by
    // unreported.
    h->Setup<KindB>();
    std::vector<Component*> entered;
    h->onEnterComponent = [&](Component* c) { entered.push_back(c); };
    rb->SetVelocity({4, 0, 0});
    loop.RunFrames(60);
    // The ground has no KindB: only the box passes, once.
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0], box->GetComponent<KindB>());
    // Nothing resets the handler during the run, so the flag set by the bump is still there after
    // the last frame.
    EXPECT_TRUE(h->enter());
}
