#pragma once
// The floating label over one player's ball: the name, and the value whose font size grows
// from _minFontSize to _maxFontSize with the value's share of the maximum, stacked on a dark
// backing that hugs them. Whatever the floor, a cube or the paint behind, the texts read on the
// backing: their colours are lifted as far as it takes to keep the contrast ratio of
// TextContrast::kMinimumRatio against it.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

class PlayerInfoView : public engine::Component {
    ENGINE_COMPONENT(PlayerInfoView)
  public:
    // The value text starts at the minimum font size.
    // The backing takes the theme's label backing ink.
    void Initialize();
    void SetNameText(const std::string& name);
    // The colour shown is `color` made legible on the backing (the same when it already is).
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

    // Fits the backing round the texts as they now are (the name over the value, both centred
    // on the label's pivot, _padding round them) and returns what the label covers on the
    // screen, pixels: the backing's rectangle (the texts' without one).
    engine::Rect Arrange();
    // What the label covered at the last Arrange.
    engine::Rect screenRect() const { return _screenRect; }
    engine::Color backingColor() const;

  private:
    engine::Ref<engine::TextLabel> _nameText;
    engine::Ref<engine::TextLabel> _valueText;
    engine::Ref<engine::Image> _backing;
    float _paddingX = 10;  // layout units round the texts
    float _paddingY = 3;
    engine::Rect _screenRect;
    int _minFontSize = 35;
    int _maxFontSize = 50;
    float _punchScale = 1.5f;
    float _punchSeconds = 0.3f;
    float _baseFontSize = 35;
    engine::Tween _punch;
};
