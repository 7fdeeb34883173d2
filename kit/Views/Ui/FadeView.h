#pragma once
// A panel that fades in and out through a canvas group's alpha.
#include "engine/loop/StepRoutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace Tessel::Scripts::Views::Ui {

class FadeView : public engine::Component {
    ENGINE_COMPONENT(FadeView)
  public:
    // Shows or hides the panel root.
    void SetActive(bool active);
    void SetAlpha(float alpha);
    // Fades from the current alpha to 1 (active) or 0 over `duration` seconds of game time,
    // showing the panel first and hiding it at the end of a fade out. A duration of 0 or less
    // jumps to the end.
    engine::StepRoutine CoFade(bool active, float duration);

  private:
    engine::Ref<engine::SceneObject> _root;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
};

}  // namespace Tessel::Scripts::Views::Ui
