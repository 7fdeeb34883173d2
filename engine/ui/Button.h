#pragma once
// A clickable UI element: takes the press of the graphic on its object (or below it) and, on a
// click, runs its code callbacks (onClick, in order) and then tells every IClickTarget
// component on each object of onClickTargets, in list order. Authored in data as
//   {"type": "Button", "onClickTargets": [{"ref": "CloseButton"}]}
// where the named object carries, say, a ButtonView. Clicks are ignored while not interactable
// or under a canvas group that is not interactable. A button with a "clickSound" (the resource
// path of a sound effect, e.g. "Audio/Click") plays it on each click.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Button : public Component, public IPointerDownHandler, public IPointerClickHandler {
    ENGINE_COMPONENT(Button)
  public:
    std::vector<std::function<void()>> onClick;
    std::vector<Ref<SceneObject>> onClickTargets;
    bool interactable = true;
    std::string clickSound;

    bool IsInteractable() const;
    // Runs the click as if the user had clicked (when interactable).
    void Click();

    void OnPointerDown(PointerEventData&) override {}
    void OnPointerClick(PointerEventData&) override { Click(); }
};

}  // namespace engine
