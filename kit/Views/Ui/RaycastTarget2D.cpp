/*
 * Tests a screen point against the shape of a 2D collider, or falls back to the base class's test
 * when no collider is set.
 */
#include "kit/Views/Ui/RaycastTarget2D.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"

namespace Tessel::Scripts::Views::Ui {

void RaycastTarget2D::DescribeFields(engine::FieldList<RaycastTarget2D>& f) {
    f.Add("raycastTarget", static_cast<bool RaycastTarget2D::*>(&RaycastTarget2D::raycastTarget))
        .Add("_collider2D", &RaycastTarget2D::_collider2D);
}

bool RaycastTarget2D::Raycast(engine::Vector2 sp, engine::Camera* eventCamera) const {
    const engine::Collider2D* collider = _collider2D.get();
    if (!collider) return Graphic::Raycast(sp, eventCamera);
    // Only x and y go on to the collider; without a camera, (300, 200) is tested as (300, 200).
    engine::Vector3 world =
        eventCamera ? eventCamera->ScreenToWorldPoint({sp.x, sp.y, 0}) : engine::Vector3{sp.x, sp.y, 0};
    return collider->OverlapPoint({world.x, world.y});
}

}  // namespace Tessel::Scripts::Views::Ui
