/*
 * Resolves a colour type through the current theme on first use and keeps the shown and the paint
 * colour in separate caches.
 */
#include "game/rules/ColorModel.h"

#include <cmath>

#include "game/rules/GameData.h"

engine::Color ColorModel::GetColor() const {
    // A filled cache is not refreshed, so a later change of palette does not reach this model.
    if (_cachedColor) return _color;
    _color = GameData::Current().theme().ShownColor(colorType);
    _cachedColor = true;
    return _color;
}

engine::Color ColorModel::GetPaintColor() const {
    if (_cachedPaint) return _paint;
    _paint = GameData::Current().theme().PlayerColor(colorType);
    _cachedPaint = true;
    return _paint;
}

std::vector<ColorModel::Type> ColorModel::GetColors() {
    return {Type::Red, Type::Blue, Type::Green, Type::Yellow, Type::Gray, Type::Purple};
}

// The limit is exclusive and per channel: one channel off by 0.35 rejects the sample even if the
// others agree exactly.
bool ColorModel::Matches(const engine::Color& color, const engine::Color& sample) {
    return std::fabs(color.r - sample.r) < MatchTolerance && std::fabs(color.g - sample.g) < MatchTolerance &&
           std::fabs(color.b - sample.b) < MatchTolerance;
}
