/*
 * Drives a screen input poller with scripted gestures and checks the flags, vectors and position
 * it gathers between polls. A test queues pointer entries by frame number, the frame loop carries
 * them through the event system to the poller, and the test then reads what has built up.
 * ClearInput ends one polling period and starts the next. The base given to Initialize decides
 * which screen lengths the normalised vectors are divided by.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "kit/Views/Ui/ScreenInputPoller.h"
#include "support/ScriptedPointer.h"

using namespace engine;
using Tessel::Scripts::Views::Ui::ScreenInputPoller;
using Base = ScreenInputPoller::NormalizeBase;

namespace {

// A poller stretched over a 500 x 900 canvas at scale 1, fed by scripted gestures through the
// real event system.
struct PollerTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    ScreenInputPoller* poller = nullptr;

    PollerTest() {
        ctx.screen.SetResolution(500, 900, false);
        auto* canvas = ctx.scene().CreateObject("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        auto* area = ctx.scene().CreateObject("DragArea", &canvas->transform(), true);
        // Anchors on opposite corners with no size delta make the area follow the canvas, which
        // the resolution change in the last test relies on.
        area->uiRect()->SetAnchors({0, 0}, {1, 1});
        area->uiRect()->SetSizeDelta({0, 0});
        area->AddComponent<Graphic>();  // an invisible raycast target
        poller = area->AddComponent<ScreenInputPoller>();
        poller->Initialize(Base::ScreenWidth);
    }
    support::ScriptedPointer& pointer() { return support::ScriptedPointer::Of(Ctx()); }
    // The frame the loop runs next, which is the earliest one a newly added entry can be delivered
    // in.
    int64_t next() const { return ctx.time.frameCount + 1; }
    // Runs a whole gesture (down, moves, up) without polling in between.
    void Gesture(Vector2 from, Vector2 to, int moves) {
        pointer().Drag(next(), from, to, moves);
        // The down, each move and the up take a frame of their own, so five moves need seven
        // frames.
        loop.RunFrames(moves + 2);
    }
};

}  // namespace

TEST_F(PollerTest, DragVectorsAreNormalisedPerAxisAndClamped) {
    struct Case {
        Base base;
        Vector2 drag;
        Vector2 normalized;
    };
    // On this screen ScreenWidth divides both axes by 500, ScreenHeight divides both by 900, and
    // ScreenSize divides x by 500 and y by 900. A drag of (250, 450) under ScreenSize therefore
    // gives 0.5 on both axes.
    const Case cases[] = {
        {Base::ScreenWidth, {250, 500}, {0.5f, 1.0f}},
        {Base::ScreenWidth, {0, 750}, {0, 1.0f}},  // 1.5 clamped on y only
        {Base::ScreenWidth, {-250, -100}, {-0.5f, -0.2f}},
        {Base::ScreenSize, {250, 450}, {0.5f, 0.5f}},
        {Base::ScreenSize, {-400, 90}, {-0.8f, 0.1f}},
        {Base::ScreenHeight, {450, -450}, {0.5f, -0.5f}},
        {Base::ScreenHeight, {450, 800}, {0.5f, 800.0f / 900}},
    };
    for (const Case& c : cases) {
        poller->Initialize(c.base);
        poller->ClearInput();
        // Starts near the edge the drag moves away from, so both ends stay on the screen: a y drag
        // of -450 runs from 880 to 430.
        Vector2 from{c.drag.x < 0 ? 450.0f : 20.0f, c.drag.y < 0 ? 880.0f : 20.0f};
        Gesture(from, from + c.drag, 5);
        SCOPED_TRACE(testing::Message() << "base " << int(c.base) << " drag " << c.drag.x << "," << c.drag.y);
        EXPECT_EQ(poller->dragVector(), c.drag);
        EXPECT_NEAR(poller->normalizedDragVector().x, c.normalized.x, 1e-5f);
        EXPECT_NEAR(poller->normalizedDragVector().y, c.normalized.y, 1e-5f);
    }
}

TEST_F(PollerTest, AGestureBetweenTwoPollsFoldsIntoOneRecord) {
    Gesture({100, 100}, {300, 400}, 4);
    EXPECT_TRUE(poller->pointerDown());
    EXPECT_TRUE(poller->beginDrag());
    EXPECT_TRUE(poller->drag());
    EXPECT_TRUE(poller->endDrag());
    EXPECT_TRUE(poller->pointerUp());
    EXPECT_FALSE(poller->pointerClick());  // a drag is no click
    // Unlike the flags above, which record that something happened since the last clear, this is
    // the present state, and the drag end has already reset it.
    EXPECT_FALSE(poller->dragging());
    EXPECT_EQ(poller->dragVector(), (Vector2{200, 300}));
    EXPECT_EQ(poller->screenPosition(), (Vector2{300, 400}));
    // The last move was 50 x 75 pixels.
    EXPECT_NEAR(poller->normalizedDelta().x, 0.1f, 1e-6f);
    // The base is the screen width on both axes, so y is 75 / 500.
    EXPECT_NEAR(poller->normalizedDelta().y, 0.15f, 1e-6f);
}

TEST_F(PollerTest, FlagsStaySetUntilClearedAndDraggingSurvivesTheClear) {
    auto f = next();
    pointer().AtFrame(f, PointerInput::Type::Down, {100, 100});
    pointer().AtFrame(f + 1, PointerInput::Type::Move, {100, 200});
    // The entries use up the first two frames. The other two bring no event, which shows that the
    // flags do not lapse by themselves.
    loop.RunFrames(4);  // still held
    EXPECT_TRUE(poller->beginDrag());
    EXPECT_TRUE(poller->dragging());
    poller->ClearInput();
    for (bool flag : {poller->beginDrag(), poller->drag(), poller->endDrag(), poller->pointerClick(),
                      poller->pointerDown(), poller->pointerUp()})
        EXPECT_FALSE(flag);
    for (Vector2 v : {poller->normalizedDelta(), poller->dragVector(), poller->normalizedDragVector(),
                      poller->screenPosition()})
        EXPECT_EQ(v, Vector2{});
    EXPECT_TRUE(poller->dragging());

    // A drag end after a clear leaves the normalised vectors at zero but sets dragVector.
    pointer().AtFrame(next(), PointerInput::Type::Up, {130, 260});
    loop.RunFrames(1);
    EXPECT_TRUE(poller->endDrag());
    EXPECT_FALSE(poller->dragging());
    // The release at (130, 260) is measured from the press at (100, 100), so the start of the drag
    // must survive the clear as well.
    EXPECT_EQ(poller->dragVector(), (Vector2{30, 160}));
    EXPECT_EQ(poller->normalizedDragVector(), Vector2{});
    EXPECT_EQ(poller->normalizedDelta(), Vector2{});
}

TEST_F(PollerTest, AMoveLargerThanTheBaseSaturatesTheDelta) {
    poller->Initialize(Base::ScreenSize);
    // A single move carries the whole drag in one delta of 880. Against the height that is about
    // 0.98 and passes unchanged; against the width, further down, it would be 1.76 and is cut to
    // 1.
    Gesture({10, 10}, {10, 890}, 1);
    EXPECT_NEAR(poller->normalizedDelta().y, 880.0f / 900, 1e-6f);
    poller->Initialize(Base::ScreenWidth);
    poller->ClearInput();
    Gesture({10, 10}, {10, 890}, 1);  // 880 > 500
    EXPECT_EQ(poller->normalizedDelta().y, 1.0f);
    EXPECT_EQ(poller->normalizedDragVector().y, 1.0f);
}

TEST_F(PollerTest, TapChangesOnlyItsOwnFlagsAndThePosition) {
    pointer().Tap(next(), {123, 456});
    loop.RunFrames(2);
    EXPECT_TRUE(poller->pointerDown());
    EXPECT_TRUE(poller->pointerUp());
    EXPECT_TRUE(poller->pointerClick());
    EXPECT_FALSE(poller->beginDrag() || poller->drag() || poller->endDrag() || poller->dragging());
    EXPECT_EQ(poller->screenPosition(), (Vector2{123, 456}));
    EXPECT_EQ(poller->dragVector(), Vector2{});
}

TEST_F(PollerTest, RectIsReadAfreshAndAPlainTransformHasNone) {
    loop.RunFrames(1);  // the canvas sizes itself to the screen in the frame
    EXPECT_EQ(poller->rect().size(), (Vector2{500, 900}));
    // The stretched area widens with the canvas, so a size remembered from the first read would
    // still say 500 here.
    ctx.screen.SetResolution(600, 900, false);
    loop.RunFrames(1);
    EXPECT_EQ(poller->rect().size(), (Vector2{600, 900}));

    // This object is made without a UI rectangle, so rect() is empty and there is no length to
    // divide by.
    auto* plain = ctx.scene().CreateObject("plain")->AddComponent<ScreenInputPoller>();
    plain->Initialize(Base::ScreenWidth);
    EXPECT_EQ(plain->rect().size(), Vector2{});
    PointerEventData e;
    e.position = {50, 60};
    e.delta = {10, 10};
    plain->OnDrag(e);  // no rectangle: the normalised vectors stay zero rather than infinite
    EXPECT_EQ(plain->normalizedDelta(), Vector2{});
    // No press came before this call, so the drag is measured from (0, 0) and the vector equals
    // the position.
    EXPECT_EQ(plain->dragVector(), (Vector2{50, 60}));
}
