#pragma once
#include "engine/core/Vector.h"

namespace engine {

class Collider;

// The first hit of a ray cast. Only primitive shapes exist (spheres, boxes, capsules), which have
// no triangles and no texture coordinates: `triangleIndex` is -1 and `textureCoord` is zero.
struct RaycastHit {
    Vector3 point{};
    Vector3 normal{};
    float distance = 0;
    Collider* collider = nullptr;
    Vector2 textureCoord{};
    int triangleIndex = -1;
};

}  // namespace engine
