#pragma once
// The card a person's run opens on, over the set-up arena: the game's name, the number of the
// level about to be played and "Tap to play". It covers the whole screen and takes the touch
// that dismisses it itself, so that touch never reaches the drag area as a shot.
#include "engine/loop/StepRoutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class TextLabel;
}  // namespace engine

class TitleCardView : public engine::Component {
    ENGINE_COMPONENT(TitleCardView)
  public:
    // Shows the card for level `levelNumber` and ends once a touch on it is let go; the card is
    // then hidden.
    engine::StepRoutine CoShow(int levelNumber);
    bool showing() const;

  private:
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::TextLabel> _level;
    bool _tapped = false;
};
