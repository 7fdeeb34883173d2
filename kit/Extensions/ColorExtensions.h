#pragma once
// Pure helpers that derive a new colour from `self`.
#include "engine/core/Color.h"

namespace Tessel::Scripts::Extensions {

class ColorExtensions {
  public:
    // The hue of `color` with the opacity of `self`.
    static engine::Color ApplyRGB(engine::Color self, engine::Color color) {
        return {color.r, color.g, color.b, self.a};
    }
    static engine::Color OverrideA(engine::Color self, float value) {
        return {self.r, self.g, self.b, value};
    }
};

}  // namespace Tessel::Scripts::Extensions
