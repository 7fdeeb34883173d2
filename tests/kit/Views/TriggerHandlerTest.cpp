/*
 * Checks which colliders TriggerHandler lets through, what it reports for them, and how long its
 * flags and last collider are kept. The fixture's callbacks write each call into the list calls,
 * and most tests invoke the OnTrigger methods directly with a collider made by Other. A table runs
 * each filter through enter, stay and exit. The closing test rolls a ball through a trigger box,
 * where the engine makes the calls and the test polls and resets the handler on each frame.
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
#include "kit/Views/TriggerHandler.h"

using namespace engine;
using Tessel::Scripts::Views::ComponentTypeId;
using Tessel::Scripts::Views::TriggerHandler;

namespace {

struct KindA : Component {};
struct KindB : Component {};

struct TriggerHandlerFixture : ::testing::Test {
    EngineContext ctx{3};
    std::vector<std::string> calls;  // in call order: "enter:<collider object>", "enterType:<component kind>"
    // Must stay below ctx and calls: this initializer already creates an object in the scene, and
    // the callbacks it sets write to calls.
    TriggerHandler* handler = NewHandler();

    TriggerHandler* NewHandler() {
        // Also replaces the fixture's handler, so a test that calls this without using the result
        // works on the new one from then on.
        handler = ctx.scene().CreateObject("ball")->AddComponent<TriggerHandler>();
        handler->onEnter = [this](Collider& c) { calls.push_back("enter:" + c.sceneObject().name()); };
        handler->onStay = [this](Collider& c) { calls.push_back("stay:" + c.sceneObject().name()); };
        handler->onExit = [this](Collider& c) { calls.push_back("exit:" + c.sceneObject().name()); };
        auto kind = [](Component* c) -> std::string {
            // A null component is what a pass by tag, or by the setup that accepts anything, hands
            // over. It is tested first and logged as "none".
            return !c ? "none" : dynamic_cast<KindA*>(c) ? "A" : dynamic_cast<KindB*>(c) ? "B" : "?";
        };
        handler->onEnterType = [this, kind](Component* c) { calls.push_back("enterType:" + kind(c)); };
        handler->onStayType = [this, kind](Component* c) { calls.push_back("stayType:" + kind(c)); };
        handler->onExitType = [this, kind](Component* c) { calls.push_back("exitType:" + kind(c)); };
        return handler;
    }
    // Another object with a collider, the given component kinds and tag.
    Collider* Other(const std::string& name, bool a, bool b, const std::string& tag = "Untagged") {
        SceneObject* o = ctx.scene().CreateObject(name);
        o->SetTag(tag);
        if (a) o->AddComponent<KindA>();
        if (b) o->AddComponent<KindB>();
        return o->AddComponent<BoxCollider>();
    }
};

// TypesAB and TypesBA hold the same kinds in opposite order, and TagsXGate puts the matching tag
// second, so both the order of a list and its later entries are tested.
enum class Setup { Fresh, TypeA, TypesAB, TypesBA, TagGate, TagsXGate, Any, TypeAThenTag };

struct Case {
    const char* what;
    Setup setup;
    bool hasA, hasB;
    const char* tag;
    bool passes;
    const char* component;  // reported kind when passing
};

void Apply(TriggerHandler& h, Setup s) {
    switch (s) {
        case Setup::Fresh:
            break;
        case Setup::TypeA:
            h.Setup<KindA>();
            break;
        case Setup::TypesAB:
            h.Setup(std::vector{ComponentTypeId::Of<KindA>(), ComponentTypeId::Of<KindB>()});
            break;
        case Setup::TypesBA:
            h.Setup(std::vector{ComponentTypeId::Of<KindB>(), ComponentTypeId::Of<KindA>()});
            break;
        case Setup::TagGate:
            h.Setup("Gate");
            break;
        case Setup::TagsXGate:
            h.Setup(std::vector<std::string>{"X", "Gate"});
            break;
        case Setup::Any:
            // Without arguments the filter accepts any collider, which differs from a fresh
            // handler that was never set up and lets nothing pass.
            h.Setup();
            break;
        case Setup::TypeAThenTag:
            h.Setup<KindA>();
            // The second call replaces the first. The object in this case has KindA but not the
            // tag, so it would pass if the type filter were still in force.
            h.Setup("Gate");
            break;
    }
}

// The rows come in contrasting groups. An object with both kinds reports A under TypesAB and B
// under TypesBA, and a tag filter reports "none" even when the object has a KindA. In failing rows
// the last column is not read.
const Case kCases[] = {
    {"fresh handler lets nothing pass", Setup::Fresh, true, true, "Gate", false, ""},
    {"type found", Setup::TypeA, true, false, "Untagged", true, "A"},
    {"type missing", Setup::TypeA, false, true, "Gate", false, ""},
    {"types: the first listed kind wins", Setup::TypesAB, true, true, "Untagged", true, "A"},
    {"types: order of the list decides", Setup::TypesBA, true, true, "Untagged", true, "B"},
    {"types: a later kind is found", Setup::TypesAB, false, true, "Untagged", true, "B"},
    {"types: none found", Setup::TypesAB, false, false, "Gate", false, ""},
    {"tag passes with no component", Setup::TagGate, true, false, "Gate", true, "none"},
    {"tag missing", Setup::TagGate, true, true, "Other", false, ""},
    {"second tag of the list", Setup::TagsXGate, false, false, "Gate", true, "none"},
    {"any passes with no component", Setup::Any, true, false, "Untagged", true, "none"},
    {"the last setup is the one in force", Setup::TypeAThenTag, true, false, "Untagged", false, ""},
};

}  // namespace

TEST_F(TriggerHandlerFixture, FiltersByTheSetupInForce) {
    int i = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new handler for each row lets the "fresh" case start without a filter and keeps the
        // callbacks' log tied to one handler at a time.
        NewHandler();
        Apply(*handler, c.setup);
        // The running number gives each collider's object its own name, so a logged line can only
        // match the collider of the current row.
        Collider* other = Other("other" + std::to_string(i++), c.hasA, c.hasB, c.tag);
        for (const char* phase : {"enter", "stay", "exit"}) {
            calls.clear();
            // Clears the flag of the previous phase. Without it, enter() would still be true
            // during "stay" for a passing row and the check below would fail.
            handler->ResetTriggerState();
            std::string p = phase;
            if (p == "enter") handler->OnTriggerEnter(*other);
            if (p == "stay") handler->OnTriggerStay(*other);
            if (p == "exit") handler->OnTriggerExit(*other);
            // The collider is kept whether it passed or not.
            EXPECT_EQ(handler->triggeredCollider(), other);
            EXPECT_EQ(handler->enter(), c.passes && p == "enter");
            EXPECT_EQ(handler->stay(), c.passes && p == "stay");
            // Together the three checks demand that a passing call sets its own flag and leaves
            // the other two alone, and that a failing call sets none.
            EXPECT_EQ(handler->exit(), c.passes && p == "exit");
            if (c.passes) {
                // The collider callback always runs before the component callback.
                std::vector<std::string> expected{p + ":" + other->sceneObject().name(),
                                                  p + "Type:" + c.component};
                EXPECT_EQ(calls, expected);
            } else {
                EXPECT_TRUE(calls.empty());
            }
        }
    }
}

TEST_F(TriggerHandlerFixture, FlagsLatchUntilResetWhichKeepsFilterAndCallbacks) {
    handler->Setup("Gate");
    Collider* gate = Other("gate", false, false, "Gate");
    Collider* wall = Other("wall", false, false, "Wall");
    handler->OnTriggerEnter(*gate);
    // Enter and exit are both true afterwards: a later event adds its flag and does not take back
    // an earlier one.
    handler->OnTriggerExit(*gate);
    handler->OnTriggerStay(*wall);  // fails, sets nothing, but is remembered
    EXPECT_TRUE(handler->enter());
    EXPECT_TRUE(handler->exit());
    EXPECT_FALSE(handler->stay());
    EXPECT_EQ(handler->triggeredCollider(), wall);

    handler->ResetTriggerState();
    EXPECT_FALSE(handler->enter() || handler->exit() || handler->stay());
    EXPECT_EQ(handler->triggeredCollider(), nullptr);
    // The reset clears the flags and the collider but not the kind of filter, and the stay event
    // below passes without another Setup call.
    EXPECT_EQ(handler->checkType(), TriggerHandler::CheckType::Tag);

    calls.clear();
    handler->OnTriggerStay(*gate);
    EXPECT_TRUE(handler->stay());
    EXPECT_EQ(calls, (std::vector<std::string>{"stay:gate", "stayType:none"}));
}

TEST_F(TriggerHandlerFixture, SetupArraysAreSharedWithTheCaller) {
    // Held through a shared pointer because the test goes on changing the list after handing it
    // over.
    auto tags = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"X"});
    handler->Setup(tags);
    Collider* gate = Other("gate", false, false, "Gate");
    handler->OnTriggerEnter(*gate);
    EXPECT_FALSE(handler->enter());
    // Setup is not called again. The second enter event passes only because the handler reads the
    // same list, so a caller who reuses a list changes the filter of each handler that holds it.
    tags->push_back("Gate");
    handler->OnTriggerEnter(*gate);
    EXPECT_TRUE(handler->enter());
}

TEST(TriggerHandlerWorld, BallThroughGateLatchesOnceAndReportsTheGate) {
    EngineContext ctx{5};
    FrameLoop loop{ctx};
    auto* ground = ctx.scene().CreateObject("ground")->AddComponent<BoxCollider>();
    ground->transform().SetPosition({0, -0.5f, 0});
    // One unit thick around y = -0.5, which puts the top face at y = 0, the floor the ball rolls
    // on.
    ground->size = {40, 1, 40};
    SceneObject* gate = ctx.scene().CreateObject("gate");
    gate->transform().SetPosition({2, 1, 0});
    gate->AddComponent<KindA>();
    auto* gateBox = gate->AddComponent<BoxCollider>();
    // As a trigger the box reports the ball without holding it up, so the ball can pass through
    // and leave on the far side.
    gateBox->isTrigger = true;
    gateBox->size = {0.5f, 2, 2};

    SceneObject* ball = ctx.scene().CreateObject("ball");
    ball->transform().SetPosition({0, 0.5f, 0});
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<RigidBody>();
    auto* handler = ball->AddComponent<TriggerHandler>();
    // The ground has no KindA, so only the gate can pass this filter.
    handler->Setup<KindA>();
    std::vector<Component*> entered;
    handler->onEnterType = [&](Component* c) { entered.push_back(c); };
    rb->SetVelocity({4, 0, 0});

    bool sawEnter = false;
    // Ninety frames of a sixtieth of a second are 1.5 seconds. At its starting speed the ball
    // would cover 6 units in that time, well past the gate, which spans x = 1.75 to 2.25.
    for (int frame = 0; frame < 90; ++frame) {
        loop.RunFrame(1.0f / 60);
        // The flag has to be read before the reset below; in the other order an enter event from
        // this frame would be lost.
        sawEnter = sawEnter || handler->enter();
        handler->ResetTriggerState();
    }
    EXPECT_TRUE(sawEnter);
    // The reset on each frame does not make the handler report the gate again while the ball is
    // still inside: the enter callback runs once for the whole pass.
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0], gate->GetComponent<KindA>());
}
