#pragma once
// The speaker button in a corner of the screen: a click turns the sound off or on (kept between
// runs by SoundSettings); a muted speaker shows its cross.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class TextLabel;
}  // namespace engine
class SoundSettings;

class SpeakerButtonView : public engine::Component {
    ENGINE_COMPONENT(SpeakerButtonView)
  public:
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::TextLabel> _icon;
    engine::Ref<engine::SceneObject> _cross;  // shown while muted

    void Setup(SoundSettings* settings);
    void Refresh();

  private:
    SoundSettings* _settings = nullptr;
};
