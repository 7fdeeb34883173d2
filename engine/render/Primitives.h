#pragma once
// Scene objects with a built-in shape, ready to draw: a MeshRenderer with the shape's mesh and
// the shared default material ("Lit/Color", white). Take renderer->material() to colour one.
#include <string>

#include "engine/scene/SceneObject.h"

namespace engine {

class Material;

namespace Primitives {
// kind: "sphere" (diameter 1), "cube", "plane", "quad", "cylinder"; null for any other kind.
SceneObject* Create(const std::string& kind, Transform* parent = nullptr);
// The material new primitives share.
std::shared_ptr<Material> DefaultMaterial();
}  // namespace Primitives

}  // namespace engine
