#pragma once
// Shows two frame-rate figures in a text label: a smoothed average, and a spike figure (the
// rate of the power mean of the frame times) that long frames pull far down. Both means are
// kept current while the label is hidden.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TextLabel;
}

namespace Marlow {

class FpsView : public engine::Component {
    ENGINE_COMPONENT(FpsView)
  public:
    engine::Ref<engine::TextLabel> text;
    float spikePower = 8;
    float interpolation = 0.05f;

    void Show();
    void Hide();
    void Update() override;

  private:
    float _frameTime = 0;
    float _frameTimePowered = 0;
};

}  // namespace Marlow
