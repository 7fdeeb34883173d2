/*
 * Draws the six player patterns as grey textures. Of walks the texels, averages Ink over four
 * points in each and turns the coverage into a shade. Ink depends on its arguments alone, and each
 * valid call to Of builds a new texture.
 */
#include "game/views/PatternTexture.h"

#include <algorithm>
#include <cmath>

namespace PatternTexture {

namespace {
// Triangle wave of period 1: 1 at whole numbers, 0 halfway between. Edge then inks half of each
// period.
float Tri(float s) {
    return std::fabs(s - std::floor(s) - 0.5f) * 2.0f;
}
float Edge(float v) {
    return v > 0.5f ? 1.0f : 0.0f;
}
}  // namespace

float Ink(int pattern, float x, float y) {
    switch (pattern) {
        case 0:
            return Edge(Tri((x + y) * 0.7071f));
        case 1:
            return Edge(Tri((x - y) * 0.7071f));
        case 2: {
            const float dx = x - std::floor(x) - 0.5f, dy = y - std::floor(y) - 0.5f;
            return std::sqrt(dx * dx + dy * dy) < 0.3f ? 1.0f : 0.0f;
        }
        case 3: {
            const float a = Edge(Tri(x * 0.5f)), b = Edge(Tri(y * 0.5f));
            // Exclusive or of two stripes makes a checkerboard: 1 and 0 give 1, 1 and 1 give 0.
            return a + b - 2.0f * a * b;
        }
        case 4:
            return Edge(Tri(y));
        case 5:
            return Edge(Tri(x));
        default:
            return 0.0f;
    }
}

std::shared_ptr<engine::Texture> Of(int pattern) {
    if (pattern < 0 || pattern > 5) return nullptr;
    auto t = std::make_shared<engine::Texture2D>(kSize, kSize);
    // Four samples a texel smooth the shapes' edges.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float ink = 0;
            for (int s = 0; s < 4; ++s) {
                const float fx =
                    (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2)) / kSize * kCells;
                const float fy =
                    (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s / 2)) / kSize * kCells;
                ink += Ink(pattern, fx, fy) * 0.25f;
            }
            // Full ink gives 0.55; two inked samples of four give 0.775.
            const float v = 1.0f - 0.45f * ink;
            t->SetPixel(x, y, engine::Color(v, v, v, 1));
        }
    t->Apply();
    return t;
}

}  // namespace PatternTexture
