/*
 * Passes colour and size on to the body view, taking the size from the value.
 */
#include "game/actors/ColorlessView.h"

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/rules/GameData.h"

using namespace engine;

void ColorlessView::DescribeFields(FieldList<ColorlessView>& f) {
    f.Add("_body", &ColorlessView::_body).Add("_value", &ColorlessView::_value);
}

void ColorlessView::Init(Color defaultColor) {
    if (!_body) {
        Ctx().log.Error("ColorlessView '" + name() + "': _body is not set");
        return;
    }
    // Must come first: it gathers the materials SetColor writes to, and its own SetSize(1) would
    // otherwise override the size set next.
    _body->Init();
    _body->SetSize(static_cast<float>(value()));
    _body->SetColor(defaultColor);
}

void ColorlessView::SetColor(Color color) {
    if (!_body) return;
    _body->SetColor(color);
    _body->SetPattern(GameData::Current().theme().PatternOf(color));
}
