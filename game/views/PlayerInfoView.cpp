/*
 * Drives one player's floating label: its texts, their legible colours, the value's font size and
 * the layout on the backing. Initialize belongs before the colour setters, which measure contrast
 * against the backing's colour at the time of the call and are not run again when it changes.
 * SetTextNormalizeSize sets the base font size that PunchValue animates from. Arrange follows
 * changes of text or size, since it measures the texts as they stand and keeps the result for
 * screenRect.
 */
#include "game/views/PlayerInfoView.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/UiRect.h"
#include "engine/tween/Tweens.h"
#include "game/rules/GameData.h"
#include "game/views/TextContrast.h"

void PlayerInfoView::DescribeFields(engine::FieldList<PlayerInfoView>& f) {
    f.Add("_nameText", &PlayerInfoView::_nameText)
        .Add("_valueText", &PlayerInfoView::_valueText)
        .Add("_backing", &PlayerInfoView::_backing)
        .Add("_paddingX", &PlayerInfoView::_paddingX)
        .Add("_paddingY", &PlayerInfoView::_paddingY)
        .Add("_minFontSize", &PlayerInfoView::_minFontSize)
        .Add("_maxFontSize", &PlayerInfoView::_maxFontSize)
        .Add("_punchScale", &PlayerInfoView::_punchScale)
        .Add("_punchSeconds", &PlayerInfoView::_punchSeconds);
}

void PlayerInfoView::Initialize() {
    if (auto* b = _backing.get()) b->color = GameData::Current().theme().inks().labelBacking;
    SetTextNormalizeSize(0);
}

engine::Color PlayerInfoView::backingColor() const {
    const auto* b = _backing.get();
    return b ? b->color : GameData::Current().theme().inks().labelBacking;
}

void PlayerInfoView::SetNameText(const std::string& name) {
    if (auto* t = _nameText.get()) t->text = name;
}

void PlayerInfoView::SetNameColor(engine::Color color) {
    if (auto* t = _nameText.get()) t->color = TextContrast::LegibleOn(color, backingColor());
}

void PlayerInfoView::SetValueText(int value) {
    if (auto* t = _valueText.get()) t->text = std::to_string(value);
}

void PlayerInfoView::SetValueColor(engine::Color color) {
    if (auto* t = _valueText.get()) t->color = TextContrast::LegibleOn(color, backingColor());
}

void PlayerInfoView::SetTextNormalizeSize(float value) {
    float v = std::clamp(value, 0.0f, 1.0f);
    // With sizes 35 to 50, a value of 0.5 gives 42.5.
    _baseFontSize = float(_minFontSize) + float(_maxFontSize - _minFontSize) * v;
    if (auto* t = _valueText.get()) t->fontSize = _baseFontSize;
    // Stops a punch under way, so a punch meant to be seen must be started after this call.
    if (_punch) _punch.Kill();
}

void PlayerInfoView::PunchValue() {
    if (!_valueText) return;
    if (_punch) _punch.Kill();
    // With a scale of 1.5 and a base of 40 the text goes from 60 back to 40. The lambda holds a
    // bare this, hence the link to the scene object.
    _punch = engine::Tweens::Float(_punchScale, 1.0f, _punchSeconds, [this](float k) {
                 if (auto* t = _valueText.get()) t->fontSize = _baseFontSize * k;
             }).SetLink(&sceneObject());
}

namespace {

engine::Rect WorldRect(const engine::UiRect& r) {
    engine::Vector3 c[4];
    r.GetWorldCorners(c);
    // Taking the extremes of all four corners gives an upright box even when the rectangle is
    // turned or mirrored.
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
                x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
                y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

// Puts a text's rectangle `height` high at `bottom` over the label's foot, across its width.
void Stack(engine::TextLabel* t, float bottom, float height) {
    engine::UiRect* r = t ? t->sceneObject().uiRect() : nullptr;
    if (!r) return;
    // Anchored to both sides of its parent, so a width delta of 0 means the full width, while the
    // height is taken as given.
    r->SetAnchors({0, 0}, {1, 0});
    r->SetPivot({0.5f, 0});
    r->SetAnchoredPosition({0, bottom});
    r->SetSizeDelta({0, height});
}

}  // namespace

engine::Rect PlayerInfoView::Arrange() {
    engine::TextLabel* value = _valueText.get();
    engine::TextLabel* name = _nameText.get();
    // A missing or inactive text counts as zero in size, so the other one closes up.
    const engine::Vector2 v =
        value && value->sceneObject().activeInHierarchy() ? value->preferredSize() : engine::Vector2{};
    const engine::Vector2 n =
        name && name->sceneObject().activeInHierarchy() ? name->preferredSize() : engine::Vector2{};
    Stack(value, _paddingY, v.y);
    // With a padding of 3, a value 40 high and a name 30 high, the name starts at 43 and the
    // backing is 76 high.
    Stack(name, _paddingY + v.y, n.y);
    const float width = std::max(v.x, n.x) + 2 * _paddingX;
    const float height = v.y + n.y + 2 * _paddingY;
    engine::UiRect* backing = _backing ? _backing->sceneObject().uiRect() : nullptr;
    engine::UiRect* root = rectTransform();
    if (backing && root) {
        // Centred on the root's pivot, standing on its foot.
        const engine::Rect own = root->rect();
        backing->SetAnchors({0.5f, 0}, {0.5f, 0});
        backing->SetPivot({0.5f, 0});
        backing->SetAnchoredPosition({-(own.center().x), 0});
        backing->SetSizeDelta({width, height});
        _screenRect = WorldRect(*backing);
    } else if (root) {
        _screenRect = WorldRect(*root);
    }
    // Without a root rectangle nothing is measured, and the previous result is returned.
    return _screenRect;
}
