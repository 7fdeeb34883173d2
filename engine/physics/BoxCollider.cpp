/*
 * Lists the box's editable values by name, together with the trigger flag inherited from the base
 * collider.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

void BoxCollider::DescribeFields(FieldList<BoxCollider>& f) {
    f.Add<bool>("isTrigger", &BoxCollider::isTrigger);
    f.Add("center", &BoxCollider::center);
    f.Add("size", &BoxCollider::size);
}

}  // namespace engine
