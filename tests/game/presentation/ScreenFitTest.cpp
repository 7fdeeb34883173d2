// The play screen at phone and landscape sizes, on the real scene, renderer and layouts: the
// floor takes at least half of a portrait screen, the user's ball reads at the start, the bare
// clear colour shows nowhere (the ground beyond the walls covers it), the user's ball never goes
// under the UI along the top, the UI's parts never overlap, the ranking keeps off the middle of
// the field (and to a quarter of a landscape screen's height), and the result list fits its
// panel; a screen turned back and forth in the middle of a level is framed as a level started
// at its last size.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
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
#include "game/views/CameraTracker.h"
#include "game/views/CameraView.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultView.h"
#include "game/views/TimerView.h"
#include "support/ScreenBox.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

using support::Box;
using support::ScreenBox;

struct Size {
    int w, h;
};

// Pixel classes of a screenshot: the arena camera's clear colour, and the floor as drawn (the
// ground material's light grey, lit).
struct Shares {
    float clear = -1, floor = -1;
};

Shares ScreenShares(const Camera& camera) {
    static const support::TempFolder dir("screen-fit");
    const std::string path = dir.File("screen.png");
    if (!Ctx().render().SaveScreenshot(path)) return {};
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return {};
    const Color bg = camera.backgroundColor;
    auto near = [&](const unsigned char* p, int r, int g, int b, int tolerance) {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
               std::abs(p[2] - b) <= tolerance;
    };
    const int r = int(bg.r * 255 + 0.5f), g = int(bg.g * 255 + 0.5f), b = int(bg.b * 255 + 0.5f);
    long clear = 0, floor = 0;
    for (long i = 0; i < long(w) * h; ++i) {
        clear += near(px + i * 4, r, g, b, 2);
        floor += near(px + i * 4, 219, 224, 229, 12);
    }
    stbi_image_free(px);
    const float all = float(long(w) * h);
    return {float(clear) / all, float(floor) / all};
}

// The user's ball's width on the screen, in pixels.
float BallPixels(const Camera& camera, const PlayerView& ball) {
    const Vector3 c = ball.GetBodyTransform()->position();
    const float r = ball.GetBodyTransform()->lossyScale().x * 0.5f;
    const Vector3 a = camera.WorldToScreenPoint(c),
                  e = camera.WorldToScreenPoint(c + camera.transform().right() * r);
    return 2 * std::hypot(e.x - a.x, e.y - a.y);
}

// `resultPanel`: check the result list's panel too.
void CheckScreen(const char* layout, Size size, bool resultPanel = true) {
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
    const bool portrait = screen.height > screen.width;

    // At the start: the floor fills at least half of a portrait screen, and the user's ball
    // spans at least 5 % of the shorter side.
    // The floor is measured as the camera frames it, with the UI over it taken away for a frame
    // (its plates, labels and backings cover floor that is framed all the same).
    SceneObject& canvas = ui.canvasRoot()->sceneObject();
    canvas.SetActive(false);
    run.DrawNextFrame();
    frame();
    const Shares start = ScreenShares(*camera);
    canvas.SetActive(true);
    frame();
    ASSERT_GE(start.floor, 0);
    if (portrait) {
        EXPECT_GE(start.floor, 0.5f) << "the floor's share of the screen";
    }
    EXPECT_GE(BallPixels(*camera, *user) / float(std::min(screen.width, screen.height)), 0.05f)
        << "the user's ball at the start";

    float worstClear = start.clear;
    float lowestPlate = whole.y1;
    for (int f = 0; run.presenter()->isStarted() && !ui.resultView()->sceneObject().activeInHierarchy();
         ++f) {
        if (f % 90 == 45) run.DrawNextFrame();  // its picture is looked at below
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
            lowestPlate = std::min(lowestPlate, plates[i].y0);
        }
        // The user's ball stays on the screen and below the UI along the top.
        const Vector3 ball = camera->WorldToScreenPoint(user->GetBodyTransform()->position());
        ASSERT_GT(ball.x, 0) << "frame " << f;
        ASSERT_LT(ball.x, whole.x1) << "frame " << f;
        ASSERT_GT(ball.y, 0) << "frame " << f;
        ASSERT_LT(ball.y, topUi) << "the ball under the top UI, frame " << f;
        // (Only while the play shows: the frame that ends the loop may already show the result.)
        if (f % 90 == 45 && !ui.resultView()->sceneObject().activeInHierarchy())
            worstClear = std::max(worstClear, ScreenShares(*camera).clear);
    }
    EXPECT_GE(worstClear, 0);
    EXPECT_LE(worstClear, 0.02f) << "the bare clear colour";
    // On a landscape screen the six plates take at most a quarter of the height.
    if (!portrait) {
        EXPECT_LE(whole.y1 - lowestPlate, 0.25f * whole.y1) << "the plates' height";
    }

    if (!resultPanel) return;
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

// The widest floor (48 x 30), far wider than a phone held upright shows around a readable ball:
// followed sideways, at the phones' sizes and the 9:16 and 9:21 ends, and in landscape up to 21:9.
TEST(ScreenFit, WideArenaAtPhoneAndLandscapeSizes) {
    for (Size s : {Size{360, 800}, Size{390, 844}, Size{540, 960}, Size{540, 1260}, Size{1170, 2532},
                   Size{960, 540}, Size{844, 390}, Size{1260, 540}})
        CheckScreen("Arena05", s);
}

// The longest floor (24 x 44), followed along in both shapes; and the square first arena on the
// two phone sizes of the README's pictures.
TEST(ScreenFit, LongAndSquareArenas) {
    CheckScreen("Arena02", {540, 960});
    CheckScreen("Arena02", {960, 540});
    CheckScreen("Arena01", {540, 960});
    CheckScreen("Arena01", {1170, 2532});
}

namespace {

// How the play is framed: the camera's tilt and lens, the rig's offset from the ball it follows,
// and the ranking's layout.
struct Framing {
    float pitch, fov;
    Vector3 offset;
    bool rankingInRow;
    float rankingScale;
};

Framing FramingOf(const GameRun& run) {
    const Camera* camera = run.vc->gameViews().camera()->main();
    const RankingViews* ranking = run.vc->uiViews().ranking();
    return {camera->transform().localEulerAngles().x, camera->fieldOfView,
            run.presenter()->actors().camera->offset(), ranking->inRow(),
            ranking->transform().localScale().x};
}

// Equal up to a pixel of the picture's size (a share of the window rounds to whole pixels).
void ExpectSameFraming(const Framing& a, const Framing& b) {
    EXPECT_NEAR(a.pitch, b.pitch, 0.03f);
    EXPECT_EQ(a.fov, b.fov);
    EXPECT_NEAR((a.offset - b.offset).magnitude(), 0, 0.02f)
        << a.offset.x << "," << a.offset.y << "," << a.offset.z << " against " << b.offset.x << ","
        << b.offset.y << "," << b.offset.z;
    EXPECT_EQ(a.rankingInRow, b.rankingInRow);
    EXPECT_NEAR(a.rankingScale, b.rankingScale, 1e-4f);
}

// The screen turned (or resized) to w x h, as a window or a browser reports it: the picture
// drawn keeps its share of the window.
void TurnScreen(GameRun& run, Size s) {
    run.ctx->screen.SetWindowSize(s.w, s.h);
}

Vector3 RigOf(const GameRun& run) {
    return run.vc->gameViews().camera()->transform().position();
}

}  // namespace

// Turned from portrait to landscape, a shot played, and back: within a second the level is framed
// as one started at the last size, and the next level starts as on a screen never turned. Turned
// to landscape for good, likewise.
TEST(ScreenFit, TurnedScreenIsFramedAsAFreshStart) {
    const auto levels = [] {
        return std::vector{Level("Arena05", 6, false, 6), Level("Arena05", 6, false, 6)};
    };
    struct Turn {
        Size last;
        std::vector<Size> before;  // the sizes the screen passes through, in order, after the start
    };
    for (const Turn& turn :
         {Turn{{390, 844}, {{844, 390}}}, Turn{{844, 390}, {{844, 390}, {390, 844}, {1260, 540}}}}) {
        SCOPED_TRACE("ending at " + std::to_string(turn.last.w) + "x" + std::to_string(turn.last.h));
        GameRun fresh;
        ASSERT_TRUE(fresh.Start(7, levels(), /*autoplay=*/true, turn.last.w, turn.last.h));
        ASSERT_TRUE(fresh.RunUntil(10, [&] { return fresh.Playing(); }));
        const Framing freshFraming = FramingOf(fresh);
        const Vector3 freshRig = RigOf(fresh);

        GameRun turned;
        ASSERT_TRUE(turned.Start(7, levels(), /*autoplay=*/true, 390, 844));
        ASSERT_TRUE(turned.RunUntil(10, [&] { return turned.Playing(); }));
        for (Size s : turn.before) {
            TurnScreen(turned, s);
            // The user's ball shoots (the computer plays it) and rolls on.
            PlayerView* user = turned.UserBall();
            ASSERT_TRUE(user);
            EXPECT_TRUE(turned.RunUntil(3, [&] { return user->rigidbody()->velocity().magnitude() > 2; }));
            turned.loop->RunSeconds(0.3f);
        }
        TurnScreen(turned, turn.last);
        turned.loop->RunSeconds(1.0f);
        ASSERT_TRUE(turned.presenter()->isStarted()) << "still the first level";
        ExpectSameFraming(FramingOf(turned), freshFraming);
        // The next level starts as the first one does on a screen of this size.
        bool ended = false;
        ASSERT_TRUE(turned.RunUntil(40, [&] {
            ended |= !turned.Playing();
            return ended && turned.Playing();
        }));
        ExpectSameFraming(FramingOf(turned), freshFraming);
        EXPECT_NEAR((RigOf(turned) - freshRig).magnitude(), 0, 0.02f);
    }
}
