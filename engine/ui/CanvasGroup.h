#pragma once
// Fades a UI subtree: its alpha multiplies the colours of every graphic below it (nested groups
// multiply). A group that does not block raycasts makes its subtree transparent to pointers.
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup)
  public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;  // buttons below a non-interactable group ignore clicks
};

}  // namespace engine
