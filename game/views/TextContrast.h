#pragma once
// Contrast of text against what is drawn behind it, by relative luminance (sRGB channels
// linearised, weighted 0.2126, 0.7152, 0.0722) as the accessibility guidelines measure it.
#include "engine/core/Color.h"

namespace TextContrast {

// The ratio every label is held to.
inline constexpr float kMinimumRatio = 4.5f;

float RelativeLuminance(engine::Color c);
// (lighter + 0.05) / (darker + 0.05), from 1 (the same) to 21 (black on white); alpha ignored.
float Ratio(engine::Color a, engine::Color b);
// `top` drawn with its alpha over the opaque `bottom`.
engine::Color Over(engine::Color top, engine::Color bottom);
// The colour a translucent backing shows at its lightest (over white) and at its darkest
// (over black); text reads on it wherever it stands when it reads against both.
float WorstRatioOn(engine::Color text, engine::Color backing);
// `text`, opaque, mixed towards white or black (whichever the backing leaves more room for) just
// as far as it takes to reach `ratio` against the backing wherever that stands; unchanged when it
// already does.
engine::Color LegibleOn(engine::Color text, engine::Color backing, float ratio = kMinimumRatio);

}  // namespace TextContrast
