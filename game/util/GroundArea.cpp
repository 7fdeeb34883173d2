/*
 * Measures meshes on the ground plane and merges the resulting rectangles. Of projects a mesh's
 * bounding box to x-z, and Union joins such areas.
 */
#include "game/util/GroundArea.h"

#include <algorithm>
#include <limits>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace GroundArea {

using namespace engine;

Rect Of(const MeshRenderer& renderer) {
    if (!renderer.mesh) return Rect();
    const Matrix4x4 m = renderer.transform().localToWorldMatrix();
    const Vector3 a = renderer.mesh->boundsMin, b = renderer.mesh->boundsMax;
    float x0 = std::numeric_limits<float>::max(), z0 = x0, x1 = -x0, z1 = -x0;
    // The bits of i pick the corner: 5 takes b.x, a.y and b.z. All eight are needed because a
    // rotated box can have its extreme at any of them.
    for (int i = 0; i < 8; ++i) {
        Vector3 p = m.MultiplyPoint3x4(Vector3(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z));
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    return Rect(x0, z0, x1 - x0, z1 - z0);
}

Rect Union(const Rect& a, const Rect& b) {
    // Otherwise the position of an empty rectangle would stretch the result towards it.
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    const float x0 = std::min(a.xMin(), b.xMin()), z0 = std::min(a.yMin(), b.yMin());
    const float x1 = std::max(a.xMax(), b.xMax()), z1 = std::max(a.yMax(), b.yMax());
    return Rect(x0, z0, x1 - x0, z1 - z0);
}

}  // namespace GroundArea
