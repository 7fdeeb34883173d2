// The play screen at phone and landscape sizes, on the real scene, renderer and layouts: the
// follow camera shows the floor's whole width in portrait and little beyond the walls, the
// user's ball never goes under the UI along the top, and the UI's parts never overlap, the
// ranking staircase keeps off the middle of the field, and the result list fits its panel.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <string>

#include "GameFixture.h"
#include "engine/core/EngineContext.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "game/actors/LevelView.h"
#include "game/actors/PlayerView.h"
#include "game/painting/PaintableGround.h"
#include "game/presentation/Presenter.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/CameraView.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultView.h"
#include "game/views/TimerView.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

struct Box {
    float x0, y0, x1, y1;  // screen pixels
    bool Overlaps(const Box& o) const {
        return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f;
    }
    bool Inside(const Box& o) const {
        return x0 >= o.x0 - 0.5f && x1 <= o.x1 + 0.5f && y0 >= o.y0 - 0.5f && y1 <= o.y1 + 0.5f;
    }
};

Box ScreenBox(const SceneObject& o) {
    Vector3 c[4];
    o.uiRect()->GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vector3& p : c)
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

struct Size {
    int w, h;
};

// Share of the screenshot's pixels in the arena camera's clear colour.
float ClearShare(const Camera& camera) {
    static const support::TempFolder dir("screen-fit");
    const std::string path = dir.File("screen.png");
    if (!Ctx().render().SaveScreenshot(path)) return -1;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return -1;
    const Color bg = camera.backgroundColor;
    const int r = int(bg.r * 255 + 0.5f), g = int(bg.g * 255 + 0.5f), b = int(bg.b * 255 + 0.5f);
    long clear = 0;
    for (long i = 0; i < long(w) * h; ++i)
        clear += std::abs(px[i * 4] - r) <= 2 && std::abs(px[i * 4 + 1] - g) <= 2 &&
                 std::abs(px[i * 4 + 2] - b) <= 2;
    stbi_image_free(px);
    return float(clear) / float(long(w) * h);
}

void CheckScreen(const char* layout, Size size, float maxClearShare) {
    SCOPED_TRACE(std::string(layout) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
    GameRun run;
    ASSERT_TRUE(run.Start(7, {Level(layout, 6, false, 5)}, /*autoplay=*/true, size.w, size.h));
    auto frame = [&] { run.loop->RunFrame(1.0f / 60.0f); };
    for (int i = 0; i < 300 && !(run.presenter() && run.presenter()->isStarted()); ++i) frame();
    ASSERT_TRUE(run.presenter()->isStarted());

    const Screen& screen = run.ctx->screen;
    const Box whole{0, 0, float(screen.width), float(screen.height)};
    const Box middle{whole.x1 / 3, whole.y1 / 3, whole.x1 * 2 / 3, whole.y1 * 2 / 3};
    auto& ui = run.vc->uiViews();
    Camera* camera = run.vc->gameViews().camera()->main();
    PlayerView* user = run.presenter()->allPlayerViews().front().get();
    const Rect floor =
        run.presenter()->level()->sceneObject().GetComponentInChildren<PaintableGround>()->worldArea();
    const bool portrait = screen.height > screen.width;

    float worstClear = 0;
    for (int f = 0; run.presenter()->isStarted() && !ui.resultView()->sceneObject().activeInHierarchy();
         ++f) {
        frame();
        // The UI along the top: the timer and the plates never overlap one another; the staircase
        // keeps off the middle of the field, and all of it stays on the screen.
        const Box timer = ScreenBox(ui.timer()->sceneObject());
        float topUi = timer.y0;
        std::vector<Box> topAnchored;  // the timer, buttons: whatever keeps to the top edge
        for (Transform* t : ui.canvasRoot()->children()) {
            UiRect* r = t->asUiRect();
            if (r && t->sceneObject().activeSelf() && r->anchorMin().y == 1 && r->anchorMax().y == 1 &&
                &t->sceneObject() != &ui.ranking()->sceneObject()) {
                topAnchored.push_back(ScreenBox(t->sceneObject()));
                topUi = std::min(topUi, topAnchored.back().y0);
            }
        }
        std::vector<Box> plates;
        for (Transform* t : ui.ranking()->transform().children()) {
            auto* fade = t->sceneObject().GetComponent<CanvasGroup>();
            if (!fade || fade->alpha > 0.01f) plates.push_back(ScreenBox(t->sceneObject()));  // visible ones
        }
        for (size_t i = 0; i < plates.size(); ++i) {
            for (const Box& other : topAnchored)
                ASSERT_FALSE(plates[i].Overlaps(other))
                    << "plate " << i << " under the timer or a button, frame " << f;
            ASSERT_FALSE(plates[i].Overlaps(middle)) << "plate " << i << " over the middle, frame " << f;
            ASSERT_TRUE(plates[i].Inside(whole)) << "plate " << i << " off the screen, frame " << f;
            for (size_t j = i + 1; j < plates.size(); ++j)
                ASSERT_FALSE(plates[i].Overlaps(plates[j]))
                    << "plates " << i << " and " << j << ", frame " << f << ": " << plates[i].x0 << ","
                    << plates[i].y0 << " " << plates[j].x0 << "," << plates[j].y0;
            topUi = std::min(topUi, plates[i].y0);
        }
        // The user's ball stays on the screen and below the UI along the top.
        const Vector3 ball = camera->WorldToScreenPoint(user->GetBodyTransform()->position());
        ASSERT_GT(ball.x, 0) << "frame " << f;
        ASSERT_LT(ball.x, whole.x1) << "frame " << f;
        ASSERT_GT(ball.y, 0) << "frame " << f;
        ASSERT_LT(ball.y, topUi) << "the ball under the top UI, frame " << f;
        // In portrait the floor's whole width is in view at the ball's depth.
        if (portrait) {
            const float z = user->GetBodyTransform()->position().z;
            EXPECT_GE(camera->WorldToScreenPoint({floor.xMin(), 0, z}).x, 0) << "frame " << f;
            EXPECT_LE(camera->WorldToScreenPoint({floor.xMax(), 0, z}).x, whole.x1) << "frame " << f;
        }
        // (Only while the play shows: the frame that ends the loop may already show the result.)
        if (f % 90 == 45 && !ui.resultView()->sceneObject().activeInHierarchy())
            worstClear = std::max(worstClear, ClearShare(*camera));
    }
    EXPECT_GE(worstClear, 0);
    EXPECT_LE(worstClear, maxClearShare) << "too much space beyond the walls";

    // The result list: every row inside the panel, the panel on the screen and clear of the
    // timer, and the live plates out of the way.
    for (int i = 0; i < 60 && !ui.resultView()->sceneObject().activeInHierarchy(); ++i) frame();
    ASSERT_TRUE(ui.resultView()->sceneObject().activeInHierarchy());
    frame();
    const Box panel = ScreenBox(ui.resultView()->sceneObject());
    EXPECT_TRUE(panel.Inside(whole));
    EXPECT_FALSE(panel.Overlaps(ScreenBox(ui.timer()->sceneObject())));
    EXPECT_FALSE(ui.ranking()->sceneObject().activeInHierarchy());
    ASSERT_EQ(ui.resultView()->rows().size(), 6u);
    for (auto& row : ui.resultView()->rows()) EXPECT_TRUE(ScreenBox(row->sceneObject()).Inside(panel));
}

}  // namespace

// The widest floor (48 x 30) at every size. Shown wall to wall on a portrait screen it fills
// less than half of the height, so the space beyond its walls (in the clear colour) is more than
// half of the picture there (it was about 60 % before the steeper portrait tilt); in landscape
// the view keeps to the arena.
TEST(ScreenFit, WideArenaAtPhoneAndLandscapeSizes) {
    CheckScreen("Arena05", {360, 640}, 0.58f);
    CheckScreen("Arena05", {540, 960}, 0.58f);
    CheckScreen("Arena05", {1170, 2532}, 0.64f);
    CheckScreen("Arena05", {960, 540}, 0.16f);
}

// The longest floor (24 x 44): whole below the top UI in portrait; in landscape the view holds
// only part of it and follows the ball along it, with next to nothing beyond the walls. And the
// square first arena on the two phone sizes of the README's pictures.
TEST(ScreenFit, LongAndSquareArenas) {
    CheckScreen("Arena02", {540, 960}, 0.13f);
    CheckScreen("Arena02", {960, 540}, 0.03f);
    CheckScreen("Arena01", {540, 960}, 0.36f);
    CheckScreen("Arena01", {1170, 2532}, 0.45f);
}

// A screen turned from landscape to portrait in the middle of a level is framed anew.
TEST(ScreenFit, TurnedScreenIsFramedAgain) {
    GameRun run;
    ASSERT_TRUE(run.Start(7, {Level("Arena05", 2, false, 30)}, /*autoplay=*/true, 960, 540));
    for (int i = 0; i < 300 && !(run.presenter() && run.presenter()->isStarted()); ++i)
        run.loop->RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(run.presenter()->isStarted());
    run.ctx->screen.SetWindowSize(540, 960);
    for (int i = 0; i < 120; ++i) run.loop->RunFrame(1.0f / 60.0f);
    Camera* camera = run.vc->gameViews().camera()->main();
    const Rect floor =
        run.presenter()->level()->sceneObject().GetComponentInChildren<PaintableGround>()->worldArea();
    const float z = run.presenter()->allPlayerViews().front()->GetBodyTransform()->position().z;
    EXPECT_GE(camera->WorldToScreenPoint({floor.xMin(), 0, z}).x, 0);
    EXPECT_LE(camera->WorldToScreenPoint({floor.xMax(), 0, z}).x, run.ctx->screen.width);
}
