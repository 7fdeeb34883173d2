/*
 * Feeds scripted pointer events to a screen input and checks the records it queues between manual
 * updates. Once Initialize has supplied the camera, each delivered event adds a record with its
 * type, position, movement and the result of a ray cast into the scene.
 * ManualLateUpdateForClearInputs empties the queue, so a test queues pointer entries, runs frames,
 * reads the records and clears before the next round. The debug markers are checked separately,
 * through their visibility and position.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "kit/Views/Ui/ScreenInput.h"
#include "support/ScriptedPointer.h"

using namespace engine;
using Tessel::Scripts::Views::Ui::EventTypeExtension;
using Tessel::Scripts::Views::Ui::ScreenInput;
using Type = ScreenInput::EventType;

namespace {

// A ScreenInput over a 400 x 800 canvas, a camera at the origin looking along +z and a sphere
// straight ahead of it.
struct ScreenInputTest : ::testing::Test {
    EngineContext ctx{2};
    FrameLoop loop{ctx};
    ScreenInput* input = nullptr;
    Camera* cam = nullptr;
    SphereCollider* sphere = nullptr;
    SceneObject* beginMark = nullptr;
    SceneObject* dragMark = nullptr;

    ScreenInputTest() {
        ctx.log.SetMuted(true);
        ctx.screen.SetResolution(400, 800, false);
        auto* canvas = ctx.scene().CreateObject("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        auto* area = ctx.scene().CreateObject("Input", &canvas->transform(), true);
        // Fills the canvas, so a press anywhere on the screen lands on the input.
        area->uiRect()->SetAnchors({0, 0}, {1, 1});
        area->uiRect()->SetSizeDelta({0, 0});
        area->AddComponent<Graphic>();
        input = area->AddComponent<ScreenInput>();
        beginMark = ctx.scene().CreateObject("BeginMark", &canvas->transform(), true);
        dragMark = ctx.scene().CreateObject("DragMark", &canvas->transform(), true);
        cam = ctx.scene().CreateObject("Camera")->AddComponent<Camera>();
        auto* ball = ctx.scene().CreateObject("Ball");
        ball->transform().SetPosition({0, 0, 10});
        sphere = ball->AddComponent<SphereCollider>();
        sphere->radius = 1;
    }
    // Finds the field by its registered name and casts its address unchecked, so the name must
    // belong to a bool.
    void SetField(const char* name, bool v) {
        auto* type = ComponentRegistry::Instance().TypeOf(*input);
        *static_cast<bool*>(type->FindField(name)->address(type->toOwner(input))) = v;
    }
    // Stores the object's UiRect, not the object itself, and the unchecked cast needs the named
    // field to be a Ref<UiRect>.
    void SetMark(const char* name, SceneObject* o) {
        auto* type = ComponentRegistry::Instance().TypeOf(*input);
        *static_cast<Ref<UiRect>*>(type->FindField(name)->address(type->toOwner(input))) =
            Ref<UiRect>(o->uiRect());
    }
    support::ScriptedPointer& pointer() { return support::ScriptedPointer::Of(Ctx()); }
    int64_t next() const { return ctx.time.frameCount + 1; }
};

}  // namespace

TEST_F(ScreenInputTest, KeepsEveryEventInOrderAndTheOldestIsTheLevelInput) {
    input->Initialize(cam);
    auto f = next();
    // Both entries are due in the same frame and are pushed in the order they were added, so the
    // press has to be added first.
    pointer().AtFrame(f, PointerInput::Type::Down, {200, 400});
    pointer().AtFrame(f, PointerInput::Type::Move, {400, 400});  // one move of 200 px: a drag at once
    loop.RunFrames(1);
    // Held by reference and read again after the clear, so the input must go on using the same
    // container rather than replace it.
    const auto& all = input->allInputsSincePrevManualUpdate();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].eventType, Type::PointerDown);
    EXPECT_EQ(all[1].eventType, Type::BeginDrag);
    EXPECT_EQ(all[2].eventType, Type::Drag);
    EXPECT_TRUE(input->latestLevelInput().isPointerDown());
    EXPECT_EQ(all[2].deltaFromPrevFrame, (Vector2{200, 0}));
    EXPECT_NEAR(all[2].normalizedDeltaFromPrevFrame.x, 0.25f, 1e-6f);  // 200 / 400 * 0.5
    EXPECT_EQ(all[2].position, (Vector2{400, 400}));
    // The press point is carried along in the drag record, while position follows the pointer.
    EXPECT_EQ(all[2].clickedPosition, (Vector2{200, 400}));
    EXPECT_TRUE(input->hasInput());
    input->ManualLateUpdateForClearInputs();
    EXPECT_FALSE(input->hasInput());

    pointer().AtFrame(next(), PointerInput::Type::Up, {400, 400});
    loop.RunFrames(1);
    // The clear removed the three earlier records, so only the release is left, with the end of
    // the drag queued ahead of the pointer up.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].eventType, Type::EndDrag);
    EXPECT_TRUE(all[1].isPointerUp());
}

TEST_F(ScreenInputTest, RecordsCastARayThroughTheCurrentPointerPosition) {
    input->Initialize(cam);
    pointer().Tap(next(), {200, 400});  // the screen centre: the sphere
    // The tap goes down in the first frame and up in the second, and the click is recorded after
    // the up in that same frame.
    loop.RunFrames(2);
    const auto& all = input->allInputsSincePrevManualUpdate();
    ASSERT_EQ(all.size(), 3u);  // down, up, click
    for (auto& d : all) {
        EXPECT_TRUE(d.hit);
        EXPECT_EQ(d.raycastHit.collider, sphere);
        // The sphere's centre is 10 ahead and its radius is 1, so its surface is 9 from the
        // camera, less the near plane distance.
        EXPECT_NEAR(d.raycastHit.distance, 10 - 1 - cam->nearClipPlane,
                    1e-3f);  // the ray starts on the near plane
    }
    EXPECT_EQ(all[2].eventType, Type::PointerClick);
    input->ManualLateUpdateForClearInputs();
    pointer().Tap(next(), {20, 780});  // a corner: nothing there
    loop.RunFrames(2);
    // Stops the test here if nothing was queued, since the lines below index the first record.
    ASSERT_FALSE(all.empty());
    // A miss still gives a record, with the hit data left at a null collider and zero distance.
    EXPECT_FALSE(all[0].hit);
    EXPECT_EQ(all[0].raycastHit.collider, nullptr);
    EXPECT_EQ(all[0].raycastHit.distance, 0);
}

TEST_F(ScreenInputTest, EventsBeforeInitializeAreDroppedAndAnEmptyQueueGivesFreshNoneRecords) {
    // The tap runs its full course, but without Initialize there is no camera to cast from and
    // nothing is queued.
    pointer().Tap(next(), {200, 400});
    loop.RunFrames(2);
    EXPECT_FALSE(input->hasInput());
    ScreenInput::Data a = input->latestLevelInput();
    EXPECT_EQ(a.eventType, Type::None);
    EXPECT_FALSE(a.hit);
    EXPECT_EQ(a.position, Vector2{});
    EXPECT_EQ(a.raycastHit.collider, nullptr);
    EXPECT_NE(&input->allInputsSincePrevManualUpdate(), nullptr);
    // Tries all seven types against all six predicates, so each predicate must hold for its own
    // type alone and None must match nothing.
    for (Type t : {Type::None, Type::BeginDrag, Type::Drag, Type::EndDrag, Type::PointerClick,
                   Type::PointerDown, Type::PointerUp}) {
        EXPECT_EQ(EventTypeExtension::IsBeginDrag(t), t == Type::BeginDrag);
        EXPECT_EQ(EventTypeExtension::IsDrag(t), t == Type::Drag);
        EXPECT_EQ(EventTypeExtension::IsEndDrag(t), t == Type::EndDrag);
        EXPECT_EQ(EventTypeExtension::IsPointerClick(t), t == Type::PointerClick);
        EXPECT_EQ(EventTypeExtension::IsPointerDown(t), t == Type::PointerDown);
        EXPECT_EQ(EventTypeExtension::IsPointerUp(t), t == Type::PointerUp);
    }
}

TEST_F(ScreenInputTest, DebugMarkersFollowTheDragOnlyWhenBothExist) {
    SetField("_enabledDebugView", true);
    SetMark("_beginPositionMarkForDebug", beginMark);
    input->Initialize(cam);  // only one marker: no debug view
    loop.RunFrames(1);
    // Read after one frame so that the canvas has already taken its size; otherwise that first
    // layout could look like the marker being moved.
    Vector3 placed = beginMark->transform().position();
    pointer().Drag(next(), {100, 100}, {300, 500}, 3);
    // Down, three moves and up fill five frames, so the whole drag is over before the marker is
    // checked.
    loop.RunFrames(5);
    EXPECT_TRUE(beginMark->activeSelf());
    EXPECT_EQ(beginMark->transform().position(), placed);

    SetMark("_dragPositionMarkForDebug", dragMark);
    // Initialize has to run again for the second marker to count. It hides both, and they stay
    // hidden until a drag begins.
    input->Initialize(cam);
    EXPECT_FALSE(beginMark->activeSelf());
    EXPECT_FALSE(dragMark->activeSelf());
    auto f = next();
    pointer().AtFrame(f, PointerInput::Type::Down, {100, 100});
    pointer().AtFrame(f + 1, PointerInput::Type::Move, {150, 300});
    loop.RunFrames(2);
    EXPECT_TRUE(beginMark->activeSelf());
    EXPECT_TRUE(dragMark->activeSelf());
    // World positions on this canvas equal screen pixels, so they compare directly with the
    // scripted points: one marker stays at the press and the other follows the pointer.
    Vector3 b = beginMark->transform().position(), d = dragMark->transform().position();
    EXPECT_NEAR(b.x, 100, 1e-3f);
    EXPECT_NEAR(b.y, 100, 1e-3f);
    EXPECT_NEAR(d.x, 150, 1e-3f);
    EXPECT_NEAR(d.y, 300, 1e-3f);
    pointer().AtFrame(next(), PointerInput::Type::Up, {150, 300});
    // Ending the drag hides both markers again.
    loop.RunFrames(1);
    EXPECT_FALSE(beginMark->activeSelf());
    EXPECT_FALSE(dragMark->activeSelf());
}
