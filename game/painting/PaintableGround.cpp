#include "game/painting/PaintableGround.h"

#include "engine/core/EngineContext.h"
#include "engine/render/Shader.h"
#include "engine/scene/ComponentRegistry.h"

using namespace engine;

ENGINE_REGISTER_COMPONENT(PaintableGround)

void PaintableGround::DescribeFields(FieldList<PaintableGround>& f) { f.Add("_renderer", &PaintableGround::_renderer); }

int PaintableGround::MaskTextureProperty() {
    static const int id = Shader::PropertyToID("_MaskTex");
    return id;
}

void PaintableGround::Initialize(std::shared_ptr<Texture> mask) {
    if (!_renderer) {
        Ctx().log.Error("PaintableGround '" + name() + "': _renderer is not set");
        return;
    }
    if (!_material) _material = _renderer->material();
    if (_material) _material->SetTexture(MaskTextureProperty(), std::move(mask));
}

void PaintableGround::OnDestroy() {
    if (_material) Material::Destroy(_material);
    _material = nullptr;
}
