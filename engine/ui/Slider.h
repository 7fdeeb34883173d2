#pragma once
// A meter: a value between minValue and maxValue shown by stretching fillRect from the left
// edge of its parent to the value's share of the width (its anchors are set; its size delta
// stays as authored). Display only: it takes no pointer input.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

class Slider : public Component, public ILayoutElement {
    ENGINE_COMPONENT(Slider)
  public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Ref<UiRect> fillRect;

    // The value clamped to the current range (and rounded with wholeNumbers).
    float value() const;
    void SetValue(float v);
    // (value - min) / (max - min), 0 for an empty range.
    float normalizedValue() const;

    void ApplyLayout() override;

  private:
    float value_ = 0;
};

}  // namespace engine
