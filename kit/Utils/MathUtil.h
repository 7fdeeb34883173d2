#pragma once
// Lines against planes, projections and triangle areas.
#include "engine/core/Vector.h"
#include "kit/Math/MPlane.h"

namespace Tessel::Scripts::Utils {

class MathUtil {
  public:
    // Where the unbounded line through `position` along `direction` meets the plane; the
    // direction must not be parallel to the plane.
    static engine::Vector3 CalcIntersectOnPlane(engine::Vector3 position, engine::Vector3 direction,
                                                const Math::MPlane& plane);
    // The projection of `vector` onto the line of `axis` (a non-zero vector).
    static engine::Vector3 CalcOrthographicProjectionVector(engine::Vector3 vector, engine::Vector3 axis);
    // The vector from `point` to its foot on the plane: along -normal on the normal's side,
    // +normal on the other, as long as the point's distance from the plane.
    static engine::Vector3 CalcOrthogonalToPlaneVector(engine::Vector3 point, const Math::MPlane& plane);
    // Heron's formula; a degenerate triangle gives 0.
    static float CalcTriangle2DArea(engine::Vector2 v1, engine::Vector2 v2, engine::Vector2 v3);
};

}  // namespace Tessel::Scripts::Utils
