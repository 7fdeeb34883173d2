/*
 * Checks what an EngineContext offers over its life: its built-in systems exist until Shutdown, a
 * request for one that isn't there ends the process with a message, and attached systems are
 * called by the frame loop and can be looked up by type.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/PhysicsWorld.h"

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
