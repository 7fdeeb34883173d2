// A window resized in the middle of a level (what the desktop backend reports on a size
// change): the render resolution keeps its share of the window, the screen target, the arena
// camera and the canvas follow, and the play field's UI stays on the screen.
#include <gtest/gtest.h>

#include "../presentation/GameFixture.h"
#include "engine/core/EngineContext.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/UiRect.h"
#include "engine/ui/Canvas.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/CameraView.h"
#include "game/views/TimerView.h"

using namespace engine;

TEST(WindowResize, TheGameFollowsANewWindowSizeMidLevel) {
    GameRun run;
    ASSERT_TRUE(run.Start(2, {Level("Arena03", 6, true, 30)}, true));
    run.loop->RunSeconds(3);
    ASSERT_TRUE(run.game->rule()->isPlayingLevel());
    Screen& screen = run.ctx->screen;
    ASSERT_EQ(screen.width, 459);  // 0.85 of 540

    struct Size {
        int w, h;
    };
    for (Size s : {Size{960, 540}, Size{360, 640}, Size{1170, 2532}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        screen.SetWindowSize(s.w, s.h);
        run.loop->RunFrames(3);
        EXPECT_EQ(screen.width, static_cast<int>(s.w * 0.85f));
        EXPECT_EQ(screen.height, static_cast<int>(s.h * 0.85f));
        EXPECT_EQ(run.ctx->device().screenWidth(), screen.width);
        EXPECT_EQ(run.ctx->device().screenHeight(), screen.height);
        Camera* cam = run.vc->gameViews().camera()->main();
        EXPECT_NEAR(cam->aspect(), float(s.w) / float(s.h), 0.01f);
        // The canvas spans the new screen, and the timer is inside it.
        auto* canvasRect = run.vc->uiViews().canvasRoot()->asUiRect();
        ASSERT_NE(canvasRect, nullptr);
        Vector3 c[4];
        canvasRect->GetWorldCorners(c);
        EXPECT_NEAR(c[2].x - c[0].x, float(screen.width), 1.0f);
        EXPECT_NEAR(c[2].y - c[0].y, float(screen.height), 1.0f);
        auto* timer = run.vc->uiViews().timer()->sceneObject().uiRect();
        ASSERT_NE(timer, nullptr);
        timer->GetWorldCorners(c);
        for (const Vector3& p : c) {
            EXPECT_GE(p.x, -0.5f);
            EXPECT_LE(p.x, screen.width + 0.5f);
            EXPECT_GE(p.y, -0.5f);
            EXPECT_LE(p.y, screen.height + 0.5f);
        }
    }
    // Play goes on to the result list (drawn only where it is needed: the arena, not the screen).
    run.SetScreenDraws(GameRun::ScreenDraws::Never);
    EXPECT_TRUE(run.RunLevels(1, 40));
}
