#pragma once
// Forwards a UI button's click to a callback given in code. The scene binds the click by
// naming this object among the button's click targets (Button::onClickTargets).
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/IClickTarget.h"

namespace Tessel::Scripts::Views::Ui {

class ButtonView : public engine::Component, public engine::IClickTarget {
    ENGINE_COMPONENT(ButtonView)
  public:
    // Replaces any earlier callback.
    void Initialize(std::function<void()> onClick) { _onClick = std::move(onClick); }
    // Runs the callback if there is one.
    void OnClick() {
        if (_onClick) _onClick();
    }
    void OnButtonClick() override { OnClick(); }

    engine::Button* button() const { return _button.get(); }

  private:
    engine::Ref<engine::Button> _button;
    std::function<void()> _onClick;
};

}  // namespace Tessel::Scripts::Views::Ui
