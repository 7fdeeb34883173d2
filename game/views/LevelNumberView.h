#pragma once
// The number of the level being played ("Level 3"), at the top of the play view.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TextLabel;
}

class LevelNumberView : public engine::Component {
    ENGINE_COMPONENT(LevelNumberView)
  public:
    void Show(int levelNumber);
    void Update() override;
    int shown() const { return _number; }

  private:
    void Refresh();

    engine::Ref<engine::TextLabel> _text;
    int _number = 0;  // 0: none yet
    int _shownGeneration = -1;
};
