#pragma once
// The floating label over one player's ball: the name, and the value whose font size grows
// from _minFontSize to _maxFontSize with the value's share of the maximum.
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/TextLabel.h"

class PlayerInfoView : public engine::Component {
    ENGINE_COMPONENT(PlayerInfoView)
public:
    // The value text starts at the minimum font size.
    void Initialize() { SetTextNormalizeSize(0); }
    void SetNameText(const std::string& name);
    void SetNameColor(engine::Color color);
    void SetValueText(int value);
    void SetValueColor(engine::Color color);
    // Font size = min + (max - min) * clamp01(value).
    void SetTextNormalizeSize(float value);
    // The label's own UI rectangle (null when the template's root is not one).
    engine::UiRect* rectTransform() const { return sceneObject().uiRect(); }

private:
    engine::Ref<engine::TextLabel> _nameText;
    engine::Ref<engine::TextLabel> _valueText;
    int _minFontSize = 35;
    int _maxFontSize = 50;
};
