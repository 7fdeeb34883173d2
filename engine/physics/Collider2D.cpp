/*
 * Answers whether a world point lies in a flat shape. Boxes and polygons bring the point into
 * local space and compare it with their unscaled fields, while circles take their centre to world
 * space and measure there, so that they stay round under uneven scale.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void CircleCollider2D::DescribeFields(FieldList<CircleCollider2D>& f) {
    f.Add<Vector2>("offset", &CircleCollider2D::offset);
    f.Add("radius", &CircleCollider2D::radius);
}

void BoxCollider2D::DescribeFields(FieldList<BoxCollider2D>& f) {
    f.Add<Vector2>("offset", &BoxCollider2D::offset);
    f.Add("size", &BoxCollider2D::size);
}

void PolygonCollider2D::DescribeFields(FieldList<PolygonCollider2D>& f) {
    f.Add<Vector2>("offset", &PolygonCollider2D::offset);
    f.Add("points", &PolygonCollider2D::points);
}

// The point gets the object's own world z before the inverse transform, and the local z is then
// dropped. Scale is undone here, so callers must not apply it again.
Vector2 Collider2D::ToLocal(Vector2 worldPoint) const {
    // The plane of the object: project along its local z.
    Vector3 local = transform().InverseTransformPoint({worldPoint.x, worldPoint.y, transform().position().z});
    return {local.x, local.y};
}

bool CircleCollider2D::OverlapPoint(Vector2 worldPoint) const {
    const Transform& t = transform();
    Vector3 c = t.TransformPoint({offset.x, offset.y, 0});
    Vector3 s = t.lossyScale();
    // Radius 0.5 at scale (2, 1) gives 1 in both directions.
    float r = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
    float dx = worldPoint.x - c.x, dy = worldPoint.y - c.y;
    return dx * dx + dy * dy <= r * r;
}

bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
    Vector2 p = ToLocal(worldPoint) - offset;
    return std::fabs(p.x) <= std::fabs(size.x) * 0.5f && std::fabs(p.y) <= std::fabs(size.y) * 0.5f;
}

bool PolygonCollider2D::OverlapPoint(Vector2 worldPoint) const {
    // Fewer than three corners enclose nothing; this also keeps size() - 1 below from wrapping on
    // an empty list.
    if (points.size() < 3) return false;
    Vector2 p = ToLocal(worldPoint) - offset;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        Vector2 a = points[i], b = points[j];
        // On an edge counts as inside.
        Vector2 ab = b - a, ap = p - a;
        // Cross is near zero when p is on the edge's line; dot between 0 and the squared length
        // puts it between the ends.
        float cross = ab.x * ap.y - ab.y * ap.x;
        float dot = ab.x * ap.x + ab.y * ap.y;
        if (std::fabs(cross) <= 1e-6f * std::max(1.0f, ab.sqrMagnitude()) && dot >= 0 &&
            dot <= ab.sqrMagnitude())
            return true;
        // Flips for each edge crossed to the right of p. The first test skips horizontal edges, so
        // the division never meets a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace engine
