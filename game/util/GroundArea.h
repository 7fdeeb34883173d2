#pragma once
// Areas of the ground plane (x-z) as rectangles: x = min x, y = min z, width along x, height
// along z.
#include "engine/core/Rect.h"

namespace engine {
class MeshRenderer;
}

namespace GroundArea {

// The x-z extent of what a mesh renderer draws, in the world; empty without a mesh.
engine::Rect Of(const engine::MeshRenderer& renderer);
// The smallest area holding both; an empty one adds nothing.
engine::Rect Union(const engine::Rect& a, const engine::Rect& b);
inline bool IsEmpty(const engine::Rect& r) {
    return r.width <= 0 || r.height <= 0;
}

}  // namespace GroundArea
