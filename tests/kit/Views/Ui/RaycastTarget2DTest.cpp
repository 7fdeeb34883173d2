/*
 * Probes where a raycast target with an optional 2D collider takes presses, by tapping screen
 * points and counting the pointer-down calls that reach a handler on the same object. The fixture
 * puts a 200 x 200 rectangle under a canvas. A test shapes or moves that area and then calls
 * PressesAt, which scripts a tap and runs the frames that deliver it.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/PointerEventData.h"
#include "kit/Views/Ui/RaycastTarget2D.h"
#include "support/ScriptedPointer.h"

using namespace engine;
using Tessel::Scripts::Views::Ui::RaycastTarget2D;

namespace {

struct Presses : Component, IPointerDownHandler {
    int count = 0;
    void OnPointerDown(PointerEventData&) override { ++count; }
};

struct RaycastTarget2DTest : ::testing::Test {
    EngineContext ctx{4};
    FrameLoop loop{ctx};
    SceneObject* canvasObj = ctx.scene().CreateObject("Canvas", nullptr, true);
    Canvas* canvas = canvasObj->AddComponent<Canvas>();
    SceneObject* area = ctx.scene().CreateObject("Area", &canvasObj->transform(), true);
    RaycastTarget2D* target = area->AddComponent<RaycastTarget2D>();
    Presses* presses = area->AddComponent<Presses>();

    RaycastTarget2DTest() {
        ctx.log.SetMuted(true);
        // With both anchors and the pivot at the bottom left, the anchored position is that
        // corner, so the area covers 100 to 300 on both axes.
        auto* r = area->uiRect();
        r->SetAnchors({0, 0}, {0, 0});
        r->SetPivot({0, 0});
        r->SetAnchoredPosition({100, 100});
        r->SetSizeDelta({200, 200});
    }
    // Writes the field by its registered name through the component registry, so the tests depend
    // on it being registered as _collider2D.
    void SetCollider(Collider2D* c) {
        auto* type = ComponentRegistry::Instance().TypeOf(*target);
        auto* f = type->FindField("_collider2D");
        f->type.setComponent(f->address(type->toOwner(target)), c);
    }
    int PressesAt(Vector2 p) {
        // Returns the increase rather than the total, so one test can probe several points in a
        // row. The tap goes down in the next frame and up in the one after, hence two frames.
        int before = presses->count;
        support::ScriptedPointer::Of(Ctx()).Tap(ctx.time.frameCount + 1, p);
        loop.RunFrames(2);
        return presses->count - before;
    }
};

}  // namespace

TEST_F(RaycastTarget2DTest, WithoutAColliderItIsAnInvisibleTargetOverItsRectangle) {
    EXPECT_EQ(PressesAt({110, 110}), 1);
    EXPECT_EQ(PressesAt({290, 290}), 1);
    EXPECT_EQ(PressesAt({90, 150}), 0);
    UiDrawList list;
    Ctx().canvas().BuildDrawList(list);
    EXPECT_EQ(list.quadCount(), 0u);
}

TEST_F(RaycastTarget2DTest, ACircleColliderShapesTheHitAreaInCanvasPixels) {
    auto* circle = area->AddComponent<CircleCollider2D>();
    circle->offset = {100, 100};  // the rectangle's centre, relative to its pivot at the bottom left
    circle->radius = 100;
    SetCollider(circle);
    EXPECT_EQ(PressesAt({200, 200}), 1);
    // The circle's centre is (200, 200), so this point is 90 away and inside the radius of 100,
    // while (110, 110) is about 127 away.
    EXPECT_EQ(PressesAt({290, 200}), 1);
    EXPECT_EQ(PressesAt({110, 110}), 0);  // inside the rectangle, outside the circle
    EXPECT_EQ(PressesAt({295, 295}), 0);
    EXPECT_EQ(PressesAt({310, 200}), 0);  // outside the rectangle
}

TEST_F(RaycastTarget2DTest, TheCanvasEventCameraMapsScreenPointsToTheWorld) {
    auto* camObj = ctx.scene().CreateObject("UiCamera");
    camObj->transform().SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 480;  // one world unit per pixel on the 960-pixel-high screen
    canvas->worldCamera.Set(cam);
    // The rectangle now spans the whole screen, so the circle alone decides which taps count.
    area->uiRect()->SetAnchoredPosition({0, 0});
    area->uiRect()->SetSizeDelta({540, 960});
    auto* shape = ctx.scene().CreateObject("Shape");
    auto* circle = shape->AddComponent<CircleCollider2D>();
    circle->radius = 50;  // around the world origin, which is the screen centre
    SetCollider(circle);
    EXPECT_EQ(PressesAt({270, 480}), 1);
    // 40 pixels from the screen centre is 40 world units, within the radius of 50. The two misses
    // below are 60 away, one on each axis.
    EXPECT_EQ(PressesAt({310, 480}), 1);
    EXPECT_EQ(PressesAt({330, 480}), 0);
    EXPECT_EQ(PressesAt({270, 420}), 0);
}
