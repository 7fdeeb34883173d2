#pragma once
// The floating label over one player's ball: the name, and the value whose font size grows
// from _minFontSize to _maxFontSize with the value's share of the maximum.
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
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
    // A short punch of the value text: it jumps larger and settles back in _punchSeconds, so
    // that a change of value catches the eye.
    void PunchValue();
    // The value text's size without the punch.
    float valueFontSize() const { return _baseFontSize; }
    // The label's own UI rectangle (null when the template's root is not one).
    engine::UiRect* rectTransform() const { return sceneObject().uiRect(); }

  private:
    engine::Ref<engine::TextLabel> _nameText;
    engine::Ref<engine::TextLabel> _valueText;
    int _minFontSize = 35;
    int _maxFontSize = 50;
    float _punchScale = 1.5f;
    float _punchSeconds = 0.3f;
    float _baseFontSize = 35;
    engine::Tween _punch;
};
