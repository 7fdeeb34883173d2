/*
 * Checks what the enabled flag of a DebugLevelView governs: whether the drawing pass runs its
 * gizmo callback, and whether the objects listed as its debug views are active. The first test
 * counts callback calls over whole frames on a bare view. The second loads a small scene from
 * JSON, and the last looks at the view and thumbnail of a started game run.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/DebugDrawPass.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RawImage.h"
#include "game/debug/DebugLevelView.h"
#include "game/presentation/GameFixture.h"
#include "game/scene/ViewController.h"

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
    // One call a frame: two frames with the pass on take the count from 0 to 2.
    EXPECT_EQ(calls, 2);

    view->_enabledDebug = false;
    loop.RunFrames(1);
    EXPECT_EQ(calls, 2);

    // The flag goes back on first, so only the inactive object can account for the count staying
    // at 2.
    view->_enabledDebug = true;
    view->sceneObject().SetActive(false);
    loop.RunFrames(1);
    EXPECT_EQ(calls, 2);
}

TEST(DebugLevelViewTest, DebugViewsShowExactlyWhileTheDebugViewIsOn) {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    ctx.log.SetMuted(true);
    const char* json = R"({"name": "Root", "children": [
        {"name": "Thumbnail"},
        {"name": "Debug", "components": [{"type": "DebugLevelView", "_enabledDebug": false,
                                          "_debugViews": [{"ref": "Thumbnail"}]}]}]})";
    DataError error;
    SceneObject* root =
        DataLoader::LoadText(ctx.scene(), ctx.resources(), json, "Debug.json", nullptr, &error);
    ASSERT_TRUE(root) << error.ToString();
    SceneObject& thumbnail = root->transform().Find("Thumbnail")->sceneObject();
    auto* view = root->transform().Find("Debug")->sceneObject().GetComponent<DebugLevelView>();
    // The JSON sets no inactive state on Thumbnail, so it is the loaded view, with its flag off,
    // that must have hidden it by the end of this frame.
    loop.RunFrames(1);
    EXPECT_FALSE(thumbnail.activeSelf()) << "shown with the debug view off";
    view->SetEnabledDebug(true);
    EXPECT_TRUE(view->enabledDebug());
    EXPECT_TRUE(thumbnail.activeSelf());
    view->SetEnabledDebug(false);
    EXPECT_FALSE(thumbnail.activeSelf());
}

TEST(DebugLevelViewTest, TheGamesPaintThumbnailIsHiddenUntilTheDebugViewIsOn) {
    GameRun run;
    ASSERT_TRUE(run.Start(2, {Level("Arena01", 2, false, 30)}));
    run.loop->RunFrames(3);
    DebugLevelView* view = run.vc->gameViews().debugLevelView();
    SceneObject& thumbnail = run.vc->uiViews().debugImage()->sceneObject();
    EXPECT_FALSE(view->enabledDebug());
    EXPECT_FALSE(thumbnail.activeInHierarchy());
    view->SetEnabledDebug(true);
    // This needs active parents too, so the flag alone was keeping the thumbnail hidden.
    EXPECT_TRUE(thumbnail.activeInHierarchy());
}
