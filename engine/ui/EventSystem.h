#pragma once
// The UI event system: in the UI dispatch phase it drains the platform's pointer queue and turns
// each pointer's raw input (the mouse and every touch) into pointer events for UI elements.
//
// - Press: the topmost raycast-target graphic under the pointer (over every canvas) is hit; if
//   none, the nearest result of a custom raycaster. Pointer-down goes to the first object from
//   the hit up its parents with an IPointerDownHandler (or, lacking one, an IPointerClickHandler);
//   that object later gets pointer-up, and a click when the release is over the same click
//   handler while the press is still eligible for click.
// - Drag: the IDragHandler object found from the hit at the press receives begin-drag once the
//   pointer has moved dragThreshold pixels from the press position (which ends click
//   eligibility), then a drag event per movement, and end-drag at the release. The drag stays
//   with that object wherever the pointer goes.
// - Release order: end-drag, pointer-up, click.
// - Custom raycasters (UiRaycaster components) are asked as UiRaycaster.h describes.
// Consecutive movements of one pointer within a frame are folded into one.
//
// The canvases and raycasters come from lists kept up to date by watching the scene
// (UiComponentLists), and a frame's dispatch reuses its buffers: once warm it allocates nothing.
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/platform/PointerQueue.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiComponentLists.h"
#include "engine/ui/UiRaycaster.h"

namespace engine {

class Scene;

class EventSystem {
  public:
    // Dispatches to the canvases and raycasters of `scene`, which must outlive it.
    explicit EventSystem(Scene& scene) : lists_(scene) {}

    float dragThreshold = 10;  // pixels

    void DispatchUi();

    // The platform's current pointer position: the latest position any pointer reported.
    Vector2 pointerPosition() const { return lastPosition_; }
    // Pointers held down now.
    int pressedPointerCount() const;
    const PointerEventData* pointer(int pointerId) const;

    // Raycast-target graphics under a screen point over every active canvas, topmost first
    // (depth 0, 1, ...).
    void RaycastGraphics(Vector2 screenPoint, std::vector<UiRaycastResult>& out);

    // The scene's active root canvases and raycasters (the canvas pass draws from them too).
    UiComponentLists& lists() { return lists_; }

  private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        bool askedThisFrame = false;
        bool releasedThisFrame = false;
        Ref<SceneObject> press;
        Ref<SceneObject> drag;
    };
    void Press(PointerState& p, Vector2 pos);
    void Move(PointerState& p, Vector2 pos);
    void Release(PointerState& p, Vector2 pos, bool cancelled);
    void AskRaycasters(PointerState& p, std::vector<UiRaycastResult>* results);
    void SyncData(PointerState& p);
    PointerState& StateOf(int pointerId);

    UiComponentLists lists_;
    std::vector<PointerState> pointers_;        // by pointer id, ascending
    std::vector<Ref<UiRaycaster>> raycasters_;  // this dispatch's custom raycasters
    Vector2 lastPosition_;
    // Buffers reused from frame to frame.
    std::vector<PointerInput> events_;
    std::vector<Canvas*> canvases_;         // the canvases this dispatch prepares
    std::vector<Canvas*> raycastCanvases_;  // the canvases a graphics raycast visits
    std::vector<Canvas::Item> raycastItems_;
    std::vector<UiRaycastResult> raycastScratch_;  // results of the per-frame asking, unused
    std::vector<UiRaycastResult> pressResults_;    // the raycasters' answers for a press
    std::vector<UiRaycastResult> hits_;            // the graphics under a press or a release
    std::vector<Ref<Component>> receivers_;
};

}  // namespace engine
