#include "game/views/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace TextContrast {
namespace {

float Linear(float channel) {
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return engine::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
}

}  // namespace

float RelativeLuminance(engine::Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float Ratio(engine::Color a, engine::Color b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

engine::Color Over(engine::Color top, engine::Color bottom) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return engine::Color(top.r * a + bottom.r * (1 - a), top.g * a + bottom.g * (1 - a),
                         top.b * a + bottom.b * (1 - a), 1);
}

float WorstRatioOn(engine::Color text, engine::Color backing) {
    const engine::Color opaque(text.r, text.g, text.b, 1);
    return std::min(Ratio(opaque, Over(backing, engine::Color::white())),
                    Ratio(opaque, Over(backing, engine::Color::black())));
}

engine::Color LegibleOn(engine::Color text, engine::Color backing, float ratio) {
    const engine::Color start(text.r, text.g, text.b, 1);
    if (WorstRatioOn(start, backing) >= ratio) return start;
    // A dark backing leaves room towards white, a light one towards black.
    const float lightest = RelativeLuminance(Over(backing, engine::Color::white()));
    const float darkest = RelativeLuminance(Over(backing, engine::Color::black()));
    const engine::Color goal = (1.05f / (lightest + 0.05f)) >= ((darkest + 0.05f) / 0.05f)
                                   ? engine::Color::white()
                                   : engine::Color::black();
    // Along the mix the ratio, failing at the start, falls until the text passes the backing's
    // luminance and then only rises: the least mix that reaches it, by halving.
    float lo = 0, hi = 1;
    for (int i = 0; i < 24; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (WorstRatioOn(Mix(start, goal, mid), backing) >= ratio ? hi : lo) = mid;
    }
    return Mix(start, goal, hi);
}

}  // namespace TextContrast
