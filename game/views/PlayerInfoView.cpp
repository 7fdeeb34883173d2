/*
 * Writes a player's name and value to two labels and animates the value's font size.
 * SetTextNormalizeSize sets the resting size, and PunchValue briefly scales that size through a
 * tween.
 */
#include "game/views/PlayerInfoView.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tweens.h"

void PlayerInfoView::DescribeFields(engine::FieldList<PlayerInfoView>& f) {
    f.Add("_nameText", &PlayerInfoView::_nameText)
        .Add("_valueText", &PlayerInfoView::_valueText)
        .Add("_minFontSize", &PlayerInfoView::_minFontSize)
        .Add("_maxFontSize", &PlayerInfoView::_maxFontSize)
        .Add("_punchScale", &PlayerInfoView::_punchScale)
        .Add("_punchSeconds", &PlayerInfoView::_punchSeconds);
}

void PlayerInfoView::SetNameText(const std::string& name) {
    if (auto* t = _nameText.get()) t->text = name;
}

void PlayerInfoView::SetNameColor(engine::Color color) {
    if (auto* t = _nameText.get()) t->color = color;
}

void PlayerInfoView::SetValueText(int value) {
    if (auto* t = _valueText.get()) t->text = std::to_string(value);
}

void PlayerInfoView::SetValueColor(engine::Color color) {
    if (auto* t = _valueText.get()) t->color = color;
}

void PlayerInfoView::SetTextNormalizeSize(float value) {
    float v = std::clamp(value, 0.0f, 1.0f);
    // With sizes from 20 to 60, a value of 0.25 gives 30.
    _baseFontSize = float(_minFontSize) + float(_maxFontSize - _minFontSize) * v;
    if (auto* t = _valueText.get()) t->fontSize = _baseFontSize;
    // A punch still running would overwrite the size just set on its next step.
    if (_punch) _punch.Kill();
}

void PlayerInfoView::PunchValue() {
    if (!_valueText) return;
    if (_punch) _punch.Kill();
    // The factor runs from _punchScale to 1, so the label ends at its resting size. The callback
    // captures this, hence the link to the scene object.
    _punch = engine::Tweens::Float(_punchScale, 1.0f, _punchSeconds, [this](float k) {
                 if (auto* t = _valueText.get()) t->fontSize = _baseFontSize * k;
             }).SetLink(&sceneObject());
}
