/*
 * Checks the level timer's text, the player label's fonts and colours, and the placing of those
 * labels over objects in the scene. Each test gets a fresh engine context and canvas from the
 * fixture; the timer is built from inline data, while the player labels are copies of a loaded
 * template. Text and colours are read back from the TextLabel components rather than from the
 * views, so the tests see what the views wrote. The placing test compares label positions with the
 * camera's own projection.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "game/views/PlayerInfoPositioner.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/TextContrast.h"
#include "game/views/TimerView.h"

using namespace engine;

namespace {

// Member order matters: the loop and the canvas are both built from ctx, so ctx has to be declared
// first, and it is destroyed last.
struct LabelViewsTest : ::testing::Test {
    EngineContext ctx{9};
    FrameLoop loop{ctx};
    SceneObject* canvas = ctx.scene().CreateObject("Canvas", nullptr, true);

    LabelViewsTest() {
        ctx.log.SetMuted(true);
        canvas->AddComponent<Canvas>();
    }
    // A failed load is recorded with EXPECT, since ASSERT needs a function returning void, and the
    // result is then null.
    PlayerInfoView* NewLabel() {
        auto* tmpl = ctx.resources().Load<PlayerInfoView>("Templates/PlayerInfo");
        EXPECT_TRUE(tmpl);
        return tmpl ? ctx.scene().Instantiate(*tmpl, &canvas->transform()) : nullptr;
    }
    static void ExpectAt(PlayerInfoView* v, Vector3 want) {
        Vector3 p = v->transform().position();
        EXPECT_NEAR(p.x, want.x, 1e-3f);
        EXPECT_NEAR(p.y, want.y, 1e-3f);
        EXPECT_NEAR(p.z, want.z, 1e-3f);
    }
    // Finds a label by its child's name; the child must exist, because the result of Find is used
    // unchecked.
    static TextLabel* Label(PlayerInfoView* v, const char* child) {
        return v->transform().Find(child)->sceneObject().GetComponent<TextLabel>();
    }
};

}  // namespace

TEST_F(LabelViewsTest, TimerShowsMinutesAndSeconds) {
    const char* json = R"({"name": "Timer", "rect": {}, "components": [{"type": "TextLabel"},
                           {"type": "TimerView", "_timerText": {"ref": ""}}]})";
    DataError error;
    SceneObject* obj =
        DataLoader::LoadText(ctx.scene(), ctx.resources(), json, "Timer.json", &canvas->transform(), &error);
    ASSERT_TRUE(obj) << error.ToString();
    auto* timer = obj->GetComponent<TimerView>();
    timer->SetTime(0);
    EXPECT_EQ(obj->GetComponent<TextLabel>()->text, "00:00");
    // 61 seconds is one full minute and one second over, each padded to two digits.
    timer->SetTime(61);
    EXPECT_EQ(obj->GetComponent<TextLabel>()->text, "01:01");
}

TEST_F(LabelViewsTest, PlayerInfoValueFontGrowsWithTheNormalisedValue) {
    PlayerInfoView* v = NewLabel();
    ASSERT_TRUE(v);
    v->Initialize();
    EXPECT_EQ(Label(v, "Value")->fontSize, 35);
    struct Case {
        float n, size;
    };
    // The size follows 35 + 15 * n with n held to 0..1: 0.5 gives 42.5, while 2 stops at 50 and -1
    // at 35.
    for (Case c : {Case{0, 35}, {0.5f, 42.5f}, {1, 50}, {2, 50}, {-1, 35}}) {
        v->SetTextNormalizeSize(c.n);
        EXPECT_FLOAT_EQ(Label(v, "Value")->fontSize, c.size) << c.n;
    }
    v->SetValueText(37);
    v->SetNameText("★Alex★");
    v->SetNameColor(Color::red());
    v->SetValueColor({1, 0.5f, 0, 1});
    EXPECT_EQ(Label(v, "Value")->text, "37");
    EXPECT_EQ(Label(v, "Name")->text, "★Alex★");
    // Pure red is too dark for the backing and is lifted just enough; the orange reads as it is.
    EXPECT_EQ(Label(v, "Name")->color, TextContrast::LegibleOn(Color::red(), v->backingColor()));
    // The comparison with LegibleOn alone would also pass if that returned red untouched; this
    // check and the contrast floor rule that out.
    EXPECT_NE(Label(v, "Name")->color, Color::red());
    EXPECT_GE(TextContrast::WorstRatioOn(Label(v, "Name")->color, v->backingColor()), 4.5f);
    EXPECT_EQ(Label(v, "Value")->color, (Color{1, 0.5f, 0, 1}));
    v->SetNameColor({0.96f, 0.89f, 0.17f, 1});
    EXPECT_EQ(Label(v, "Name")->color, (Color{0.96f, 0.89f, 0.17f, 1}));
    EXPECT_EQ(v->rectTransform(), v->sceneObject().uiRect());
}

TEST_F(LabelViewsTest, PositionerPutsLabels30UnitsAboveTheTargetsScreenPoint) {
    auto* camObj = ctx.scene().CreateObject("Camera");
    auto* cam = camObj->AddComponent<Camera>();
    auto* a = ctx.scene().CreateObject("BallA");
    a->transform().SetPosition({0, 0, 10});  // straight ahead: the screen centre
    auto* b = ctx.scene().CreateObject("BallB");
    // Off the axis both ways, so x and y of the projection both count.
    b->transform().SetPosition({2, 1, 10});
    PlayerInfoView* la = NewLabel();
    PlayerInfoView* lb = NewLabel();
    PlayerInfoPositioner positioner(cam);
    positioner.Add(la, &a->transform());
    positioner.Add(lb, &b->transform());
    loop.RunFrames(1);
    positioner.ManualUpdate();
    Vector3 sa = cam->WorldToScreenPoint(a->transform().position());
    Vector3 sb = cam->WorldToScreenPoint(b->transform().position());
    // Half of a 540 x 960 screen; the fixture sets no size itself.
    EXPECT_NEAR(sa.x, 270, 1e-2f);
    EXPECT_NEAR(sa.y, 480, 1e-2f);
    // For the centred ball this is (270, 510, 0): the screen point's depth is not carried into the
    // label.
    ExpectAt(la, {sa.x, sa.y + 30, 0});
    ExpectAt(lb, {sb.x, sb.y + 30, 0});

    // After Clear nothing moves; labels added later are placed from then on.
    positioner.Clear();
    a->transform().SetPosition({-3, 0, 10});
    positioner.ManualUpdate();
    // The old point still holds although the ball has moved, so the label is no longer followed.
    ExpectAt(la, {sa.x, sa.y + 30, 0});
    positioner.Add(la, &a->transform());
    ctx.scene().Destroy(b);  // a destroyed target is skipped, not a crash
    positioner.Add(lb, &b->transform());
    loop.RunFrames(1);
    positioner.ManualUpdate();
    Vector3 sa2 = cam->WorldToScreenPoint(a->transform().position());
    // Only the label with a living target is checked; it has to be placed even with the other
    // entry in the list.
    ExpectAt(la, {sa2.x, sa2.y + 30, 0});
}
