#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
// Records the phases it is called in, to check where attached systems run.
struct Recorder : EngineSystem {
    // Holds a reference to the log, so the log must outlive the context that owns the recorder;
    // the test therefore declares it first.
    explicit Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void PollEvents() override { log.push_back(name + ":poll"); }
    void AfterTweens(float) override { log.push_back(name + ":after-tweens"); }
    std::vector<std::string>& log;
    std::string name;
};
}  // namespace

TEST(EngineContextTest, PlatformIndependentSystemsExistFromConstructionUntilShutdown) {
    EngineContext ctx;
    EXPECT_TRUE(ctx.hasSystems());
    EXPECT_FALSE(ctx.hasGraphicsDevice());
    EXPECT_EQ(ctx.physics().bodyCount(), 0);
    ctx.Shutdown();
    EXPECT_FALSE(ctx.hasSystems());
}

// Each block runs in a child process, and the text is a pattern matched against its error output,
// hence the escaped parentheses.
TEST(EngineContextDeathTest, AskingForASystemThatWasNotMadeStopsWithAMessage) {
    EXPECT_DEATH(
        {
            EngineContext ctx;
            ctx.device();
        },
        "graphics device \\(install a backend first\\)");
    EXPECT_DEATH(
        {
            EngineContext ctx;
            ctx.Shutdown();
            ctx.physics();
        },
        "physics world");
}

TEST(EngineContextTest, AttachedSystemsRunInAttachOrderAndAreFoundByExactType) {
    std::vector<std::string> log;
    EngineContext ctx;
    ctx.Attach(std::make_unique<Recorder>(log, "a"));
    ctx.Attach(std::make_unique<Recorder>(log, "b"));
    ASSERT_NE(ctx.FindAttached<Recorder>(), nullptr);
    EXPECT_EQ(ctx.FindAttached<Recorder>()->name, "a");
    // A lookup by the base class finds nothing, although both recorders derive from it; among
    // several of one type the first attached wins.
    EXPECT_EQ(ctx.FindAttached<EngineSystem>(), nullptr);
    FrameLoop loop{ctx};
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a:poll", "b:poll", "a:after-tweens", "b:after-tweens"}));
}

// ---- objects keep their context ----------------------------------------------------------------

TEST(EngineContextOwnershipTest, ReferencesAskTheirTargetsOwnContextWhicheverIsCurrent) {
    EngineContext a{1};
    SceneObject* first = a.scene().CreateObject("first in a");
    SceneObject* second = a.scene().CreateObject("second in a");
    Ref<SceneObject> toFirst(first), toSecond(second);
    Ref<Transform> toSecondsTransform(&second->transform());

    EngineContext b{2};  // made last, so current
    ASSERT_EQ(&Ctx(), &b);
    SceneObject* inB = b.scene().CreateObject("first in b");
    // Ids are counted per context: only the context tells these two apart.
    ASSERT_EQ(inB->instanceId(), first->instanceId());
    EXPECT_EQ(&first->context(), &a);
    EXPECT_EQ(&inB->context(), &b);

    // b has no object with the second's id, yet the reference stays good while b is current.
    EXPECT_EQ(toSecond.get(), second);
    EXPECT_EQ(toSecondsTransform.get(), &second->transform());
    // a's first goes; b's object with the same id does not keep the reference alive.
    a.scene().DestroyImmediate(first);
    EXPECT_FALSE(toFirst);
    EXPECT_EQ(Ref<SceneObject>(inB).get(), inB);
    // And the other way round: destroying b's object leaves a's alone.
    b.scene().DestroyImmediate(inB);
    EXPECT_TRUE(toSecond);
}

namespace {
struct Ticker : Component {
    int ticks = 0;
    void Awake() override {
        Invoke("tick", 0.01f, [this] { ++ticks; });
    }
};
}  // namespace

TEST(EngineContextOwnershipTest, AComponentJoinsItsObjectsContextAndRunsInIt) {
    EngineContext a{1};
    SceneObject* o = a.scene().CreateObject("o");
    EngineContext b{2};
    ASSERT_EQ(&Ctx(), &b);
    Ticker* t = o->AddComponent<Ticker>();  // b is current; the component is a's all the same
    EXPECT_EQ(&t->context(), &a);
    EXPECT_EQ(&Ctx(), &b) << "adding a component leaves the current context as it was";
    Ref<Ticker> ref(t);

    FrameLoop loopB{b};
    loopB.RunFrames(3);
    EXPECT_EQ(t->ticks, 0) << "b's frames ran a's delayed call";
    FrameLoop loopA{a};
    loopA.RunFrames(3);
    EXPECT_EQ(t->ticks, 1);
    loopB.RunFrames(1);  // b current again: a's component is still alive
    EXPECT_EQ(ref.get(), t);
}

TEST(EngineContextOwnershipTest, AContextOnAnotherThreadIsCurrentThereOnly) {
    EngineContext here{1};
    SceneObject* mine = here.scene().CreateObject("mine");
    Ref<SceneObject> toMine(mine);

    std::promise<void> made, checked;
    bool sawNoneAtStart = false, sawOwn = false, sawMineAlive = true;
    std::thread other([&] {
        sawNoneAtStart = !EngineContext::HasCurrent();
        EngineContext there{2};
        sawOwn = &Ctx() == &there;
        there.scene().CreateObject("theirs");
        sawMineAlive = toMine.get() == mine;  // asked of `here`'s table, read only
        made.set_value();
        checked.get_future().wait();  // `there` stays alive and current on its thread meanwhile
    });
    made.get_future().wait();
    EXPECT_EQ(&Ctx(), &here) << "the other thread's context became current here";
    checked.set_value();
    other.join();
    EXPECT_TRUE(sawNoneAtStart) << "a new thread started with this thread's context current";
    EXPECT_TRUE(sawOwn);
    EXPECT_TRUE(sawMineAlive);
    EXPECT_EQ(&Ctx(), &here);
}

TEST(EngineContextOwnershipDeathTest, AnObjectKeptPastItsContextNoLongerReachesIt) {
    std::unique_ptr<Ticker> kept;
    {
        EngineContext ctx{1};
        kept = std::make_unique<Ticker>();  // never added to an object
        EXPECT_EQ(&kept->context(), &ctx);
    }
    EXPECT_DEATH(kept->context(), "engine context has ended");
    kept.reset();  // unregisters from nothing
}
