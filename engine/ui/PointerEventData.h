#pragma once
// One pointer's state as the UI event system hands it to handlers and raycasters, and the
// handler interfaces. A component receives an event by implementing the interface; the event
// goes to the first object, from the hit element up through its parents, that has an enabled
// component implementing it (every such component on that object receives it).
#include "engine/core/Vector.h"

namespace engine {

class SceneObject;

struct PointerEventData {
    int pointerId = 0;              // -1 the mouse, otherwise the touch id
    Vector2 position;               // screen pixels, origin at the bottom left
    Vector2 delta;                  // movement since this pointer's previous event
    Vector2 pressPosition;          // where the pointer went down
    bool eligibleForClick = false;  // set on press; cleared on release or when the press becomes a drag
    bool dragging = false;
    SceneObject* pointerPress = nullptr;  // the object that received the press (up and click go there)
    SceneObject* pointerDrag = nullptr;   // the object that receives this pointer's drag events
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine
