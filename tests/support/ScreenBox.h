#pragma once
// A UI rectangle's box on the screen, for the layout checks of the screen tests.
#include <algorithm>
#include <ostream>

#include "engine/scene/SceneObject.h"
#include "engine/scene/UiRect.h"

namespace support {

struct Box {
    float x0, y0, x1, y1;  // screen pixels
    float height() const { return y1 - y0; }
    // Half a pixel either way is rounding, not overlap or overflow.
    bool Overlaps(const Box& o) const {
        return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f;
    }
    bool Inside(const Box& o) const {
        return x0 >= o.x0 - 0.5f && x1 <= o.x1 + 0.5f && y0 >= o.y0 - 0.5f && y1 <= o.y1 + 0.5f;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1 << "]";
}

inline Box ScreenBox(const engine::SceneObject& o) {
    engine::Vector3 c[4];
    o.uiRect()->GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const engine::Vector3& p : c)
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

}  // namespace support
