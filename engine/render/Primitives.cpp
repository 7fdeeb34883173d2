/*
 * Builds ready-to-draw scene objects from the built-in meshes; each gets the one default material,
 * which is made on first need and then shared.
 */
#include "engine/render/Primitives.h"

#include "engine/core/EngineContext.h"
#include "engine/core/InputBudget.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

std::shared_ptr<Material> Primitives::DefaultMaterial() {
    static auto* m = new std::shared_ptr<Material>();
    // While the shader can't be found the pointer stays null, so the next call looks again instead
    // of remembering the failure.
    if (!*m)
        if (auto s = Shader::Find("Lit/Color")) {
            *m = std::make_shared<Material>(s);
            (*m)->SetName("Default-Material");
        }
    return *m;
}

SceneObject* Primitives::Create(const std::string& kind, Transform* parent) {
    auto mesh = Mesh::Primitive(kind);
    if (!mesh) {
        Ctx().log.Error("[Primitives] unknown primitive '" + CutForMessage(kind) + "'");
        return nullptr;
    }
    std::string name = kind;
    // The cast matters: std::toupper is undefined for negative char values. "sphere" names the
    // object "Sphere".
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    auto* o = Ctx().scene().CreateObject(name, parent);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    if (auto m = DefaultMaterial()) r->sharedMaterials = {m};
    return o;
}

}  // namespace engine
