#pragma once
// A player's colour: one of a small palette, resolved once and cached. The colours themselves
// are data: the palette in play of the theme (assets/Theme.json, see Theme).
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Fields.h"

class ColorModel {
  public:
    enum class Type : int32_t { None = 0, Red = 1, Blue = 2, Green = 3, Yellow = 4, Gray = 5, Purple = 6 };

    // A paint sample belongs to a player colour when each of red, green and blue is within this of
    // the colour's own (the paint read back is blended and quantised, never exact).
    static constexpr float MatchTolerance = 0.3f;

    explicit ColorModel(Type colorType) : colorType(colorType) {}

    // The colour the views show for colorType (the colour-blind palette when one is chosen, see
    // Theme::ShownColor); white for None and values outside the palette.
    engine::Color GetColor() const;
    // The colour of colorType in the palette in play: what the brushes paint and the ranking
    // matches, the same in every colour-blind setting.
    engine::Color GetPaintColor() const;
    // The colours players can be given, in ascending order, without None.
    static std::vector<Type> GetColors();
    // Whether `sample` reads as `color` for the ranking (alpha is not compared).
    static bool Matches(const engine::Color& color, const engine::Color& sample);

    const Type colorType;

  private:
    // The cache does not change what the model stands for, so it may fill in on a const model.
    mutable bool _cachedColor = false;
    mutable engine::Color _color;
    mutable bool _cachedPaint = false;
    mutable engine::Color _paint;
};

ENGINE_ENUM_NAMES(ColorModel::Type, {"None", 0}, {"Red", 1}, {"Blue", 2}, {"Green", 3}, {"Yellow", 4},
                  {"Gray", 5}, {"Purple", 6})
