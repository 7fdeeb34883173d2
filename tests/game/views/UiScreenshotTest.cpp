/*
 * Builds the play screen's UI from JSON and the real templates on a headless graphics device and
 * checks it from both ends, output and input. The first test fills in the timer, labels, ranking
 * and results, runs frames until the plates have settled, then saves a screenshot and reads pixels
 * back from the file. The second plays a scripted drag on the same canvas and watches it arrive at
 * the input poller. Both reach the views by their path below the canvas, so the names in the JSON
 * matter.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/views/PlayerInfoPositioner.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultView.h"
#include "game/views/TimerView.h"
#include "kit/Views/Ui/ScreenInputPoller.h"
#include "support/HeadlessDevice.h"
#include "support/ScriptedPointer.h"

using namespace engine;
using Tessel::Scripts::Views::Ui::ScreenInputPoller;

namespace {

// The play screen's UI built from data and the real templates, drawn on the headless GL device.
const char* kScreen = R"({
  "name": "Canvas", "layer": 5, "rect": {},
  "components": [{"type": "Canvas"}],
  "children": [
    {"name": "DragArea", "layer": 5, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": [0, 0, 0, 0]}, {"type": "ScreenInputPoller"}]},
    {"name": "InfoRoot", "layer": 5, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"name": "Timer", "layer": 5,
     "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -20], "sizeDelta": [260, 80]},
     "components": [{"type": "TextLabel", "fontSize": 64, "raycastTarget": false},
                    {"type": "TimerView", "_timerText": {"ref": "Timer"}}]},
    {"name": "Ranking", "layer": 5,
     "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [16, -120], "sizeDelta": [0, 0]},
     "components": [{"type": "RankingViews", "_namePlateTemplate": {"template": "Templates/NamePlate"}}]},
    {"name": "Result", "layer": 5, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 20], "sizeDelta": [-40, 420]},
     "components": [{"type": "Image", "color": [0, 0, 0, 0.5], "raycastTarget": false},
                    {"type": "ResultView", "_listRoot": {"ref": "Result/List"}, "_playerInfoTemplate": {"template": "Templates/ResultPlayerInfo"}}],
     "children": [{"name": "List", "layer": 5, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]},
                   "components": [{"type": "VerticalLayout", "spacing": 8}]}]}
  ]})";

struct UiScreenshotTest : ::testing::Test {
    EngineContext ctx{11};
    FrameLoop loop{ctx};
    SceneObject* canvas = nullptr;

    // The setup is here and not in a constructor because ASSERT_TRUE returns from the function,
    // which a constructor doesn't allow. A fatal failure here also keeps the test body from
    // running with a null canvas.
    void SetUp() override {
        ctx.log.SetMuted(true);
        ASSERT_TRUE(support::InstallHeadlessBackend(ctx));
        DataError error;
        canvas =
            DataLoader::LoadText(ctx.scene(), ctx.resources(), kScreen, "PlayScreen.json", nullptr, &error);
        ASSERT_TRUE(canvas) << error.ToString();
    }
    template <class T>
    T* Find(const char* path) const {
        // The path is relative to the canvas and has to exist, since the found transform is
        // dereferenced. An object without the component is a different matter, as the result of
        // GetComponent is passed on unchecked.
        return canvas->transform().Find(path)->sceneObject().GetComponent<T>();
    }
};

}  // namespace

TEST_F(UiScreenshotTest, PlayScreenShowsTimerLabelsRankingAndResults) {
    auto* camObj = ctx.scene().CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<Camera>();
    // The green part, 0.35, is looked for in the screenshot further down, so the two have to
    // change together.
    cam->backgroundColor = {0.2f, 0.35f, 0.3f, 1};

    std::vector<std::shared_ptr<PlayerData>> players;
    const char* names[] = {"★Alex★", "Bob", "You", "Sam"};
    for (int i = 0; i < 4; ++i) {
        players.push_back(std::make_shared<PlayerData>(ColorModel::Type(i + 1), 200));
        players.back()->SetName(names[i]);
    }
    Find<TimerView>("Timer")->SetTime(75);

    PlayerInfoPositioner positioner(cam);
    auto* labelTemplate = ctx.resources().Load<PlayerInfoView>("Templates/PlayerInfo");
    ASSERT_TRUE(labelTemplate);
    for (int i = 0; i < 4; ++i) {
        auto* ball = ctx.scene().CreateObject("Ball" + std::to_string(i));
        // The balls stand in a row at x = -3, -1, 1 and 3, with every second one 0.8 higher, at a
        // depth of 12.
        ball->transform().SetPosition({-3.0f + 2.0f * i, -1.0f + 0.8f * (i % 2), 12});
        auto* label = ctx.scene().Instantiate(
            *labelTemplate, &canvas->transform().Find("InfoRoot")->sceneObject().transform());
        label->Initialize();
        label->SetValueText(i * 60 + 20);
        label->SetNameText(players[i]->name());
        label->SetNameColor(players[i]->color());
        // The values are 20, 80, 140 and 200 out of 200, so the labels cover the normalized sizes
        // 0.1, 0.4, 0.7 and 1.
        label->SetTextNormalizeSize((i * 60 + 20) / 200.0f);
        positioner.Add(label, &ball->transform());
    }
    auto* ranking = Find<RankingViews>("Ranking");
    ranking->Initialize(players);
    std::vector<PlayerResultModel> rows;
    const int shares[] = {41, 12, 30, 17};
    const int order[] = {0, 2, 3, 1};
    // shares is indexed by player and order by place, so order has to list the players by falling
    // share: 41, 30, 17, 12. The second row, for instance, is player 2 with rank 2 and share 30,
    // and is the one flagged as the user.
    for (int r = 0; r < 4; ++r) rows.emplace_back(*players[order[r]], r + 1, shares[order[r]], order[r] == 2);
    ranking->PlaySort(rows);
    Find<ResultView>("Result")->Setup(rows);

    for (int f = 0; f < 150; ++f) {  // 2.5 s: the ranking bar has settled
        loop.RunFrames(1);
        positioner.ManualUpdate();
    }
    // The last ManualUpdate moved the labels after its frame had run, so one more frame is needed
    // to draw them where they now are.
    loop.RunFrames(1);

    const char* out = std::getenv("PA_UI_SCREENSHOT");
    // An unset or empty variable falls back to the test's temporary directory.
    std::string path = out && *out ? out : ::testing::TempDir() + "ui_screen.png";
    ASSERT_TRUE(Ctx().render().SaveScreenshot(path));
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, and the pixel lookup below
    // relies on that stride; n reports the file's own count.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, ctx.screen.width);
    // Rows are stored from the top down, so y counts from the upper edge, unlike the UI's upward
    // y. The cast comes before the multiplication so that the offset is computed in size_t.
    auto at = [&](int x, int yFromTop) { return px + (size_t(yFromTop) * w + x) * 4; };
    // The timer's white digits sit at the top centre; the camera's green shows where no UI is.
    int bright = 0;
    // The scanned area follows the timer's rect: 260 wide and centred on a 540 wide screen it
    // spans x from 140 to 400, and with an offset of 20 and a height of 80 it ends 100 below the
    // top.
    for (int y = 0; y < 110; ++y)
        for (int x = 140; x < 400; ++x) bright += at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200;
    EXPECT_GT(bright, 300) << "the timer text";
    // Half way up, at 480 of 960, this lies above the result panel, which ends 440 from the
    // bottom, and close to the right edge, away from the ranking. The expected green is 0.35 *
    // 255, about 89.
    unsigned char* bg = at(w - 5, h / 2);
    EXPECT_NEAR(bg[1], 0.35 * 255, 3);
    stbi_image_free(px);
    const float step = ranking->height() + 10;  // the plate's height and the default padding
    // Player 2 began in the third place and ends in the second, one step right and one down.
    EXPECT_EQ(ranking->FindPlate(players[2]->guid())->rectTransform()->anchoredPosition(),
              (Vector2{25, -step}));
}

TEST_F(UiScreenshotTest, HeadlessDragOnTheCanvasReachesThePoller) {
    auto* poller = Find<ScreenInputPoller>("DragArea");
    poller->Initialize(ScreenInputPoller::NormalizeBase::ScreenWidth);
    auto& sp = support::ScriptedPointer::Of(Ctx());
    // The drag starts on the next frame and takes 12, so the 20 frames below cover it with some to
    // spare.
    sp.Drag(ctx.time.frameCount + 1, {270, 600}, {270, 330}, 12);
    bool sawBegin = false, sawEnd = false;
    Vector2 lastDrag;
    for (int f = 0; f < 20; ++f) {
        loop.RunFrames(1);
        sawBegin |= poller->beginDrag();
        // Overwritten on each frame with a drag, so the value left after the loop comes from the
        // last one.
        if (poller->drag()) lastDrag = poller->normalizedDragVector();
        if (poller->endDrag()) {
            sawEnd = true;
            // The pointer goes from y = 600 to y = 330, and the vector at the end covers the whole
            // way, not the last frame's part.
            EXPECT_EQ(poller->dragVector(), (Vector2{0, -270}));
        }
        // Comes after the reads, so that what one frame reported is not counted again in the next.
        poller->ClearInput();
    }
    EXPECT_TRUE(sawBegin);
    EXPECT_TRUE(sawEnd);
    // The vertical distance is divided by the screen's width, as chosen in Initialize: -270 / 540
    // = -0.5.
    EXPECT_NEAR(lastDrag.y, -270.0f / ctx.screen.width, 1e-5f);
    EXPECT_FALSE(poller->dragging());
}
