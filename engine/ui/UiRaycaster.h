#pragma once
// A custom raycaster: a component that the event system asks, once per frame for every active
// pointer, what lies under it. Results it appends can receive a press when no UI graphic is hit
// (nearest depth first); a raycaster that appends nothing blocks nothing.
//
// "Active" pointers are those held down at the end of the frame's dispatch, plus those released
// during it (asked once more with the released state). A press is asked at once with the
// press state (eligible for click), so a press and release within one frame is seen both ways.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Camera;

struct UiRaycastResult {
    Component* target = nullptr;
    float depth = 0;
};

class UiRaycaster : public Component {
  public:
    virtual void Raycast(const PointerEventData& e, std::vector<UiRaycastResult>& results) = 0;
    virtual Camera* eventCamera() const { return nullptr; }
};

}  // namespace engine
