#include "game/debug/DebugLevelView.h"

#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/DebugDrawPass.h"
#include "engine/scene/Scene.h"

using namespace engine;

TEST(DebugLevelViewTest, DrawingPassRunsTheCallbackOnlyWhenEnabledAndSet) {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    auto* view = ctx.scene().CreateObject("Debug")->AddComponent<DebugLevelView>();
    int calls = 0;

    // No callback: the pass reaches the view and nothing happens.
    EXPECT_EQ(DebugDrawPass::Run(ctx.scene()), 1);
    view->onDrawGizmos = [&] { ++calls; };
    // The pass is off in normal frames.
    loop.RunFrames(2);
    EXPECT_EQ(calls, 0);

    Ctx().debugDraw().enabled = true;
    loop.RunFrames(2);
    EXPECT_EQ(calls, 2);

    view->_enabledDebug = false;
    loop.RunFrames(1);
    EXPECT_EQ(calls, 2);

    view->_enabledDebug = true;
    view->sceneObject().SetActive(false);
    loop.RunFrames(1);
    EXPECT_EQ(calls, 2);
}
