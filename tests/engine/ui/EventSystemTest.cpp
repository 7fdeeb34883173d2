/*
 * Feeds scripted pointer input into the event system and checks which objects receive which
 * events, in what order and with what data. A recorder component handles every pointer and drag
 * event and appends a copy to a shared list, which the tests compare as "kind:target" strings.
 * Input is scheduled by frame number ahead of time and takes effect as the loop runs those frames,
 * so a test sets up targets, schedules, runs, then reads the list. A second helper stands in for a
 * custom raycaster and logs each time it is asked, to show the state of the pointers from frame to
 * frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;

namespace {

// The pointer data is held by value, a snapshot of the moment of delivery, so what happens to the
// pointer later does not change what a test reads.
struct Event {
    std::string kind;
    std::string target;
    PointerEventData data;
};

// Takes all six events, so no event meant for this object can pass on to a parent unnoticed. The
// log must be set before the first event arrives, which AddTarget does.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    std::vector<Event>* log = nullptr;
    void Add(const char* k, PointerEventData& e) { log->push_back({k, sceneObject().name(), e}); }
    void OnPointerDown(PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Add("begin", e); }
    void OnDrag(PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Add("end", e); }
};

// Has no handler for press or release, which lets a test see where a press goes when the object
// under it only wants clicks.
struct ClickOnly : Component, IPointerClickHandler {
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// Logs every question it is asked. With no answer set it adds no result, so it watches the
// pointers without changing who gets the events.
struct CountingRaycaster : UiRaycaster {
    struct Call {
        int64_t frame;
        int pointerId;
        bool eligible;
        Vector2 position;
    };
    std::vector<Call> calls;
    Component* answer = nullptr;
    void Raycast(const PointerEventData& e, std::vector<UiRaycastResult>& results) override {
        calls.push_back({Ctx().time.frameCount, e.pointerId, e.eligibleForClick, e.position});
        if (answer) results.push_back({answer, 5});
    }
};

struct EventSystemTest : uitest::UiScene, ::testing::Test {
    std::vector<Event> events;
    // The graphic makes the rectangle something a pointer can hit, and the recorder makes it a
    // receiver. Targets added later under the same parent lie on top of earlier ones.
    Recorder* AddTarget(const std::string& name, Vector2 min, Vector2 size, SceneObject* parent = nullptr) {
        auto* o = AddRect(name, min, size, parent);
        o->AddComponent<Graphic>();
        auto* r = o->AddComponent<Recorder>();
        r->log = &events;
        return r;
    }
    // Gives the order of events without their data, so a failing comparison prints the whole
    // sequence in readable form.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> k;
        for (auto& e : events) k.push_back(e.kind + ":" + e.target);
        return k;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(EventSystemTest, ShortPressClicksAndLongMoveBecomesADragWithoutClick) {
    AddTarget("area", {0, 0}, {540, 960});
    Ctx().ui().dragThreshold = 10;
    auto f = nextFrame();
    pointer().AtFrame(f, PointerInput::Type::Down, {100, 100});
    // The pointer moves by (5, 3), about 5.8 pixels, which is below the threshold of 10, so the
    // press remains a click.
    pointer().AtFrame(f + 1, PointerInput::Type::Move, {105, 103});  // under the threshold
    pointer().AtFrame(f + 2, PointerInput::Type::Up, {105, 103});
    loop.RunFrames(3);
    EXPECT_EQ(Kinds(), (Names{"down:area", "up:area", "click:area"}));
    EXPECT_TRUE(events[0].data.eligibleForClick);
    EXPECT_TRUE(events[2].data.eligibleForClick);  // the click is sent while still eligible

    events.clear();
    // The loop has moved on by three frames, so the base frame has to be taken afresh.
    f = nextFrame();
    pointer().AtFrame(f, PointerInput::Type::Down, {100, 100});
    pointer().AtFrame(f + 1, PointerInput::Type::Move, {106, 106});  // 8.5 px: still a press
    pointer().AtFrame(f + 2, PointerInput::Type::Move, {110, 110});  // 14 px: the drag begins
    pointer().AtFrame(f + 3, PointerInput::Type::Move, {150, 80});
    pointer().AtFrame(f + 4, PointerInput::Type::Up, {160, 70});
    loop.RunFrames(5);
    // The move that crosses the threshold gives both the begin and a first drag, and the next move
    // gives the second drag. The release at a new place sends no drag of its own: the end comes
    // first, then the up, and no click.
    EXPECT_EQ(Kinds(), (Names{"down:area", "begin:area", "drag:area", "drag:area", "end:area", "up:area"}));
    const PointerEventData& begin = events[1].data;
    EXPECT_EQ(begin.position, (Vector2{110, 110}));
    EXPECT_EQ(begin.pressPosition, (Vector2{100, 100}));
    // Eligibility is already withdrawn when the begin arrives, so a handler can tell from the
    // first drag event that no click will follow.
    EXPECT_FALSE(begin.eligibleForClick);
    EXPECT_TRUE(begin.dragging);
    const PointerEventData& move = events[3].data;
    // Measured from the last position, not from the press: (150 - 110, 80 - 110) = (40, -30).
    EXPECT_EQ(move.delta, (Vector2{40, -30}));
    EXPECT_EQ(move.position, (Vector2{150, 80}));
    const PointerEventData& end = events[4].data;
    EXPECT_EQ(end.position, (Vector2{160, 70}));
    EXPECT_EQ(end.pressPosition, (Vector2{100, 100}));
    // The drag is over before the up is sent, so a handler of the up sees a pointer that no longer
    // drags.
    EXPECT_FALSE(events[5].data.dragging);
    EXPECT_EQ(Ctx().ui().pressedPointerCount(), 0);
}

TEST_F(EventSystemTest, TopmostSiblingReceivesThePressAndTheDragStaysWithIt) {
    AddTarget("below", {0, 0}, {300, 300});
    AddTarget("above", {100, 100}, {100, 100});            // later sibling: drawn and hit on top
    pointer().Drag(nextFrame(), {150, 150}, {20, 20}, 4);  // ends over "below" only
    loop.RunFrames(6);
    ASSERT_FALSE(events.empty());
    // The target chosen at the press keeps every later event, even once the pointer has left its
    // rectangle.
    for (auto& e : events) EXPECT_EQ(e.target, "above") << e.kind;
    EXPECT_EQ(events.front().kind, "down");
    EXPECT_EQ(events.back().kind, "up");

    events.clear();
    // This point is outside the upper square, which shows that the lower one was reachable all
    // along.
    pointer().Tap(nextFrame(), {50, 50});
    loop.RunFrames(2);
    EXPECT_EQ(Kinds(), (Names{"down:below", "up:below", "click:below"}));
}

TEST_F(EventSystemTest, ReleaseOverAnotherElementIsNoClick) {
    AddTarget("a", {0, 0}, {100, 100});
    AddTarget("b", {200, 0}, {100, 100});
    // The move is 200 pixels long, so a threshold of 1000 keeps it a press.
    Ctx().ui().dragThreshold = 1000;  // no drag: only the place of release matters
    auto f = nextFrame();
    pointer().AtFrame(f, PointerInput::Type::Down, {50, 50});
    pointer().AtFrame(f + 1, PointerInput::Type::Move, {250, 50});
    pointer().AtFrame(f + 2, PointerInput::Type::Up, {250, 50});
    loop.RunFrames(3);
    // The up goes back to the pressed element and not to the one under the pointer. A click needs
    // both to be the same, so neither gets one, and b hears nothing.
    EXPECT_EQ(Kinds(), (Names{"down:a", "up:a"}));
}

TEST_F(EventSystemTest, HandlersAreFoundOnParentsAndHiddenOrTransparentElementsAreSkipped) {
    auto* parent = AddTarget("parent", {0, 0}, {400, 400});
    // Lies inside the parent, so the tap at (60, 60) hits the child's graphic first and the search
    // for a handler climbs from there.
    auto* child = AddRect("child", {50, 50}, {100, 100}, &parent->sceneObject());
    child->AddComponent<Graphic>();  // no handler of its own
    auto* clickOnly = AddRect("clickOnly", {420, 420}, {100, 100});
    clickOnly->AddComponent<Graphic>();
    auto* clicks = clickOnly->AddComponent<ClickOnly>();
    pointer().Tap(nextFrame(), {60, 60});
    loop.RunFrames(2);
    EXPECT_EQ(Kinds(), (Names{"down:parent", "up:parent", "click:parent"}));

    // An element that only handles clicks takes the press itself (its parent sees no down).
    events.clear();
    // Only the click-only square lies here, as the parent ends at 400.
    pointer().Tap(nextFrame(), {450, 450});
    loop.RunFrames(2);
    EXPECT_EQ(clicks->clicks, 1);
    EXPECT_TRUE(events.empty());

    // Cover the parent with elements that must let the press through.
    auto* inactive = AddTarget("inactive", {0, 0}, {400, 400});
    inactive->sceneObject().SetActive(false);
    auto* noTarget = AddTarget("noTarget", {0, 0}, {400, 400});
    noTarget->GetComponent<Graphic>()->raycastTarget = false;
    auto* grouped = AddTarget("grouped", {0, 0}, {400, 400});
    grouped->sceneObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    events.clear();
    // Outside the child's 50 to 150 square, so the graphic that is hit is the parent's own.
    pointer().Tap(nextFrame(), {300, 60});
    loop.RunFrames(2);
    EXPECT_EQ(Kinds(), (Names{"down:parent", "up:parent", "click:parent"}));
}

TEST_F(EventSystemTest, CanvasScaleMapsLayoutUnitsToPixels) {
    canvas->scaleFactor = 2;
    AddTarget("quarter", {135, 240}, {135, 240});  // layout units: the screen is 270 x 480 of them
    pointer().Tap(nextFrame(), {400, 700});        // pixels: inside (270..540, 480..960)
    loop.RunFrames(2);
    EXPECT_EQ(Kinds(), (Names{"down:quarter", "up:quarter", "click:quarter"}));
    EXPECT_EQ(canvasObj->uiRect()->rect().size(), (Vector2{270, 480}));
    events.clear();
    // In pixels the target begins at (270, 480), so this tap falls short of it on both axes.
    pointer().Tap(nextFrame(), {200, 200});
    loop.RunFrames(2);
    EXPECT_TRUE(events.empty());
}

TEST_F(EventSystemTest, CustomRaycastersAreAskedOncePerFrameForEveryActivePointer) {
    auto* rc = ctx.scene().CreateObject("detector")->AddComponent<CountingRaycaster>();
    AddTarget("area", {0, 0}, {540, 960});
    auto f = nextFrame();
    pointer().AtFrame(f, PointerInput::Type::Down, {10, 10}, 1);
    pointer().AtFrame(f + 1, PointerInput::Type::Down, {500, 900}, 2);
    pointer().AtFrame(f + 2, PointerInput::Type::Move, {40, 40}, 1);  // becomes a drag
    pointer().AtFrame(f + 3, PointerInput::Type::Up, {40, 40}, 1);
    pointer().AtFrame(f + 4, PointerInput::Type::Up, {500, 900}, 2);
    // Runs two frames beyond the last release. The expected list has no entries for them, so a
    // pointer that is up must no longer be asked about.
    loop.RunFrames(7);
    // Within a frame the order of pointers is not part of the contract.
    std::stable_sort(rc->calls.begin(), rc->calls.end(), [](auto& a, auto& b) {
        // Sorting by frame and then by pointer id gives the calls a fixed order, so they can be
        // compared one by one.
        return a.frame != b.frame ? a.frame < b.frame : a.pointerId < b.pointerId;
    });
    struct Want {
        int64_t frame;
        int id;
        bool eligible;
    };
    // Each pointer is asked about once in every frame from its press to its release: pointer 1 in
    // f to f + 3, pointer 2 in f + 1 to f + 4, eight calls in all. The release frame is included
    // but no longer eligible. Pointer 1 loses eligibility earlier, at f + 2, because its move
    // became a drag, and pointer 2 is not affected by that.
    std::vector<Want> want{{f, 1, true},     {f + 1, 1, true},  {f + 1, 2, true}, {f + 2, 1, false},
                           {f + 2, 2, true}, {f + 3, 1, false}, {f + 3, 2, true}, {f + 4, 2, false}};
    ASSERT_EQ(rc->calls.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(rc->calls[i].frame, want[i].frame) << i;
        EXPECT_EQ(rc->calls[i].pointerId, want[i].id) << i;
        EXPECT_EQ(rc->calls[i].eligible, want[i].eligible) << i;
    }
    // After sorting, entry 3 is pointer 1 in frame f + 2, so the raycaster already sees the
    // position moved to in that frame.
    EXPECT_EQ(rc->calls[3].position, (Vector2{40, 40}));
}

TEST_F(EventSystemTest, PressAndReleaseInOneFrameIsSeenPressedThenReleased) {
    auto* rc = ctx.scene().CreateObject("detector")->AddComponent<CountingRaycaster>();
    pointer().Tap(nextFrame(), {10, 10}, 0);
    loop.RunFrames(2);
    // One tap within a single frame still gives two questions, first as pressed and then as
    // released. Code that only watches eligibility in its raycaster would otherwise miss so short
    // a tap.
    ASSERT_EQ(rc->calls.size(), 2u);
    EXPECT_TRUE(rc->calls[0].eligible);
    EXPECT_FALSE(rc->calls[1].eligible);
}

TEST_F(EventSystemTest, CustomRaycasterResultTakesThePressWhenNoGraphicIsHit) {
    auto* rc = ctx.scene().CreateObject("detector")->AddComponent<CountingRaycaster>();
    auto* worldThing = ctx.scene().CreateObject("worldThing");
    auto* rec = worldThing->AddComponent<Recorder>();
    rec->log = &events;
    // The result names the recorder itself, on an object outside the canvas, so the events can
    // only have come by way of the raycaster.
    rc->answer = rec;
    pointer().Tap(nextFrame(), {10, 10});
    loop.RunFrames(2);
    EXPECT_EQ(Kinds(),
              (Names{"down:worldThing", "up:worldThing"}));  // a click needs a graphic under the release

    // The raycaster goes on answering, but now a graphic covers the whole screen and must win over
    // it.
    AddTarget("area", {0, 0}, {540, 960});
    events.clear();
    pointer().Tap(nextFrame(), {10, 10});
    loop.RunFrames(2);
    EXPECT_EQ(events.front().target, "area");
}

TEST_F(EventSystemTest, MovesWithinAFrameFoldIntoOneDragEvent) {
    AddTarget("area", {0, 0}, {540, 960});
    auto f = nextFrame();
    pointer().AtFrame(f, PointerInput::Type::Down, {100, 100});
    pointer().AtFrame(f + 1, PointerInput::Type::Move, {120, 100});
    pointer().AtFrame(f + 1, PointerInput::Type::Move, {140, 100});
    pointer().AtFrame(f + 1, PointerInput::Type::Move, {160, 100});
    loop.RunFrames(2);
    EXPECT_EQ(Kinds(), (Names{"down:area", "begin:area", "drag:area"}));
    // The single drag carries the sum of the three moves, 160 - 100 = 60, and not just the last
    // step of 20.
    EXPECT_EQ(events.back().data.delta, (Vector2{60, 0}));
    EXPECT_EQ(Ctx().ui().pointerPosition(), (Vector2{160, 100}));
}

TEST_F(EventSystemTest, DestroyedPressTargetReceivesNothingMore) {
    auto* r = AddTarget("area", {0, 0}, {540, 960});
    auto f = nextFrame();
    pointer().AtFrame(f, PointerInput::Type::Down, {100, 100});
    pointer().AtFrame(f + 2, PointerInput::Type::Up, {100, 100});
    loop.RunFrames(1);
    // Destroyed between the press and the release two frames later. The up and the click have no
    // receiver left and must be dropped.
    ctx.scene().Destroy(&r->sceneObject());
    loop.RunFrames(2);
    EXPECT_EQ(Kinds(), (Names{"down:area"}));
}

TEST_F(EventSystemTest, CancelEndsTheDragAtThePressPositionWithoutAClick) {
    AddTarget("area", {0, 0}, {540, 960});
    Ctx().ui().dragThreshold = 10;
    auto f = nextFrame();
    pointer().AtFrame(f, PointerInput::Type::Down, {100, 100});
    pointer().AtFrame(f + 1, PointerInput::Type::Move, {200, 40});
    // Wherever the platform says the cancelled pointer was, it ends where it was pressed.
    pointer().AtFrame(f + 2, PointerInput::Type::Cancel, {0, 0});
    loop.RunFrames(3);
    EXPECT_EQ(Kinds(), (Names{"down:area", "begin:area", "drag:area", "end:area", "up:area"}));
    const PointerEventData& end = events[3].data;
    EXPECT_EQ(end.position, end.pressPosition);
    // The step back from the last position to the press position: (100 - 200, 100 - 40) = (-100,
    // 60). The platform's (0, 0) plays no part in it.
    EXPECT_EQ(end.delta, (Vector2{-100, 60}));
    EXPECT_EQ(Ctx().ui().pressedPointerCount(), 0);

    // A press cancelled before it moves is no click either.
    events.clear();
    f = nextFrame();
    pointer().AtFrame(f, PointerInput::Type::Down, {300, 300});
    pointer().AtFrame(f + 1, PointerInput::Type::Cancel, {300, 300});
    loop.RunFrames(2);
    // The press is still closed by an up, so a handler that shows a pressed state can reset it,
    // but no click follows although the pointer did not move.
    EXPECT_EQ(Kinds(), (Names{"down:area", "up:area"}));
}

namespace {

// Shows an overlay when pressed.
struct ShowOnPress : Component, IPointerDownHandler, IPointerClickHandler {
    SceneObject* overlay = nullptr;
    int clicks = 0;
    // Changes what lies under the pointer while the press is being delivered. The overlay must
    // have been set by then.
    void OnPointerDown(PointerEventData&) override { overlay->SetActive(true); }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

}  // namespace

TEST_F(EventSystemTest, ACanvasShownByAPressIsHitByTheReleaseInTheSameFrame) {
    SceneObject* button = AddRect("button", {0, 0}, {100, 100});
    button->AddComponent<Graphic>();
    auto* show = button->AddComponent<ShowOnPress>();
    SceneObject* overlay = ctx.scene().CreateObject("Overlay", nullptr, true);
    // The higher order puts this canvas above the one that holds the button, so once shown its
    // cover takes every hit.
    overlay->AddComponent<Canvas>()->sortingOrder = 1;
    AddTarget("cover", {0, 0}, {540, 960}, overlay);
    show->overlay = overlay;
    loop.RunFrames(1);
    // Hidden again before the tap, so the press can still reach the button underneath.
    overlay->SetActive(false);

    pointer().Tap(nextFrame(), {50, 50}, 0);  // pressed and released within one frame
    loop.RunFrames(1);
    // The hit test for the release has to see the scene as the press left it. Press and release
    // then belong to different elements, so the button gets no click, and the cover gets no up
    // because it had no down.
    EXPECT_EQ(show->clicks, 0);  // the release is over the overlay, shown by the press
    EXPECT_TRUE(events.empty());

    // The overlay is still showing, so this tap begins and ends on the cover and gives it the full
    // set of events.
    pointer().Tap(nextFrame(), {50, 50});
    loop.RunFrames(2);
    EXPECT_EQ(Kinds(), (Names{"down:cover", "up:cover", "click:cover"}));
}
