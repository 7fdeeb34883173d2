#pragma once
// The debug menu's volume: press or drag along the bar to set the volume from 0 at its left
// edge to 100 % at its right; kept between runs by SoundSettings.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Slider;
class TextLabel;
}  // namespace engine
class SoundSettings;

class VolumeSliderView : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IDragHandler {
    ENGINE_COMPONENT(VolumeSliderView)
  public:
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::TextLabel> _label;

    void Setup(SoundSettings* settings);
    // Sets the volume from a screen point over the bar.
    void SetFromScreenPoint(engine::Vector2 point);
    void OnPointerDown(engine::PointerEventData& e) override { SetFromScreenPoint(e.position); }
    void OnDrag(engine::PointerEventData& e) override { SetFromScreenPoint(e.position); }

  private:
    void Show(float volume);
    SoundSettings* _settings = nullptr;
};
