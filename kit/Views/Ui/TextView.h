/*
 * Passes a message on to the text label it refers to; with no label set, the call does nothing.
 */
#pragma once
// A text box with one setter.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/TextLabel.h"

namespace Tessel::Scripts::Views::Ui {

class TextView : public engine::Component {
    ENGINE_COMPONENT(TextView)
  public:
    void SetMessage(const std::string& text) {
        if (auto* t = _text.get()) t->text = text;
    }

  private:
    engine::Ref<engine::TextLabel> _text;
};

}  // namespace Tessel::Scripts::Views::Ui
