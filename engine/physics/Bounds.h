/*
 * Converts between the stored centre and half extents and the two opposite corners, so that tests
 * and merges can work on corners. A default box is the single point at the origin.
 */
#pragma once
// An axis-aligned box in world space, given by its centre and half extents.
#include <algorithm>

#include "engine/core/Vector.h"

namespace engine {

struct Bounds {
    Vector3 center{};
    Vector3 extents{};

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    // Grows this box to cover both. On one axis, centre 0 with extent 1 and centre 3 with extent 1
    // span -1 to 4, stored as centre 1.5 and extent 2.5.
    void Encapsulate(const Bounds& o) {
        Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
        *this = FromMinMax({std::min(lo.x, olo.x), std::min(lo.y, olo.y), std::min(lo.z, olo.z)},
                           {std::max(hi.x, ohi.x), std::max(hi.y, ohi.y), std::max(hi.z, ohi.z)});
    }
};

}  // namespace engine
