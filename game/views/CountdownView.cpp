/*
 * Shows one number at a time and animates it from a single age. ShowSeconds picks the number and
 * restarts the age; Update turns the age into font size and alpha until the next number or Hide. A
 * shown value of 0 means hidden and makes Update do nothing.
 */
#include "game/views/CountdownView.h"

#include <algorithm>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"

void CountdownView::DescribeFields(engine::FieldList<CountdownView>& f) {
    f.Add("_group", &CountdownView::_group)
        .Add("_text", &CountdownView::_text)
        .Add("_shadow", &CountdownView::_shadow)
        .Add("_from", &CountdownView::_from)
        .Add("_spring", &CountdownView::_spring)
        .Add("_springSeconds", &CountdownView::_springSeconds)
        .Add("_showSeconds", &CountdownView::_showSeconds);
}

// The sizes at rest are read before any animation. Update scales from them, not from the current
// size, so repeated springs don't add up.
void CountdownView::Awake() {
    if (auto* t = _text.get()) _baseSize = t->fontSize;
    if (auto* t = _shadow.get()) _shadowBaseSize = t->fontSize;
    Hide();
}

void CountdownView::ShowSeconds(int seconds) {
    if (seconds < 1 || seconds > _from) {
        if (_shown) Hide();
        return;
    }
    // Repeated calls within the same second must not restart the spring.
    if (seconds == _shown) return;
    _shown = seconds;
    _age = 0;
    if (auto* t = _text.get()) t->text = std::to_string(seconds);
    if (auto* t = _shadow.get()) t->text = std::to_string(seconds);
    _age = -engine::Ctx().time.deltaTime;  // Update adds this frame's time back
    Update();
}

void CountdownView::Hide() {
    _shown = 0;
    if (auto* g = _group.get()) g->alpha = 0;
}

void CountdownView::Update() {
    if (!_shown) return;
    _age += engine::Ctx().time.deltaTime;
    // Halfway through the spring with _spring at 1.6, k is 1 + 0.6 * 0.25 = 1.15.
    const float spring = _calm || _springSeconds <= 0 ? 1.0f : std::clamp(_age / _springSeconds, 0.0f, 1.0f);
    // An ease-out from the spring's size down to rest.
    const float k = 1.0f + (_spring - 1.0f) * (1.0f - spring) * (1.0f - spring);
    if (auto* t = _text.get()) t->fontSize = _baseSize * (_calm ? 1.0f : k);
    if (auto* t = _shadow.get()) t->fontSize = _shadowBaseSize * (_calm ? 1.0f : k);
    // Opaque for the first half: with 0.85 s the fade runs from 0.425 to 0.85. The least divisor
    // of 0.01 prevents a division by zero.
    const float fadeStart = _showSeconds * 0.5f;
    const float fade = std::clamp((_age - fadeStart) / std::max(0.01f, _showSeconds - fadeStart), 0.0f, 1.0f);
    if (auto* g = _group.get()) g->alpha = 1.0f - fade;
}
