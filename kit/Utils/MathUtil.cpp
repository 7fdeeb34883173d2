#include "kit/Utils/MathUtil.h"

#include <cmath>

namespace Tessel::Scripts::Utils {

using engine::Vector2;
using engine::Vector3;

Vector3 MathUtil::CalcIntersectOnPlane(Vector3 position, Vector3 direction, const Math::MPlane& plane) {
    Vector3 n = plane.normal();
    float s = (Vector3::Dot(n, plane.onPoint()) - Vector3::Dot(n, position)) / Vector3::Dot(n, direction);
    return position + direction * s;
}

Vector3 MathUtil::CalcOrthographicProjectionVector(Vector3 vector, Vector3 axis) {
    return axis * (Vector3::Dot(axis, vector) / axis.sqrMagnitude());
}

Vector3 MathUtil::CalcOrthogonalToPlaneVector(Vector3 point, const Math::MPlane& plane) {
    Vector3 n = plane.normal();
    Vector3 p0 = plane.onPoint();
    Vector3 v = point - p0;
    // The direction of v's part within the plane.
    Vector3 inPlane = Vector3::Cross(Vector3::Cross(n, v), n);
    float len = inPlane.magnitude();
    // On the normal line through the plane's point there is no such direction: the foot of the
    // perpendicular is that point itself.
    if (!(len > 1e-12f * n.sqrMagnitude() * v.magnitude())) return p0 - point;
    Vector3 q = CalcOrthographicProjectionVector(v, inPlane / len);
    return (p0 + q) - point;
}

float MathUtil::CalcTriangle2DArea(Vector2 v1, Vector2 v2, Vector2 v3) {
    // Heron's formula loses most digits for thin triangles; double precision keeps them.
    // Not std::hypot: C libraries round it differently, and the game must be the same on all.
    auto dist = [](Vector2 p, Vector2 q) {
        const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
        return std::sqrt(dx * dx + dy * dy);
    };
    double a = dist(v2, v1);
    double b = dist(v3, v2);
    double c = dist(v1, v3);
    double s = (a + b + c) / 2;
    double product = s * (s - a) * (s - b) * (s - c);
    // Rounding can make the product of a degenerate triangle slightly negative.
    return product > 0 ? static_cast<float>(std::sqrt(product)) : 0.0f;
}

}  // namespace Tessel::Scripts::Utils
