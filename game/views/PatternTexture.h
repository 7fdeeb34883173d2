#pragma once
// A player's pattern (see Theme::PatternOf) as a small white texture with grey ink, for the UI
// images that show a player's colour (the ranking plates' swatches, the result list's meters):
// the image's colour tints it, so the colour stays and the pattern tells the players apart
// without it. The same shapes as the ground's and the balls' (assets/shaders/App_Ground.frag).
#include <memory>

#include "engine/render/Texture.h"

namespace PatternTexture {

constexpr int kSize = 32;    // texels a side
constexpr float kCells = 3;  // pattern cells across it

// How much ink covers cell position (x, y) of `pattern` (0 to 5), 0 to 1.
float Ink(int pattern, float x, float y);
// The texture of `pattern`; null for -1 (no pattern: the plain colour).
std::shared_ptr<engine::Texture> Of(int pattern);

}  // namespace PatternTexture
