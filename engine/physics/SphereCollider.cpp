/*
 * Names the sphere's serialisable fields for the component registry.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

void SphereCollider::DescribeFields(FieldList<SphereCollider>& f) {
    // The explicit bool lets the inherited member's pointer convert to this class.
    f.Add<bool>("isTrigger", &SphereCollider::isTrigger);
    f.Add("center", &SphereCollider::center);
    f.Add("radius", &SphereCollider::radius);
}

}  // namespace engine
