/*
 * Lists the capsule's values by name, with the inherited trigger flag; direction goes in as a
 * plain int without a range check.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

void CapsuleCollider::DescribeFields(FieldList<CapsuleCollider>& f) {
    f.Add<bool>("isTrigger", &CapsuleCollider::isTrigger);
    f.Add("center", &CapsuleCollider::center);
    f.Add("radius", &CapsuleCollider::radius);
    f.Add("height", &CapsuleCollider::height);
    f.Add("direction", &CapsuleCollider::direction);
}

}  // namespace engine
