/*
 * Ties a mask texture, and the ground area it covers, to the material of the ground renderer.
 * Initialize fetches that material and the component keeps it until OnDestroy, so SetPaintArea has
 * no effect before Initialize has succeeded. worldArea asks the renderer instead and works without
 * the material.
 */
#include "game/painting/PaintableGround.h"

#include "engine/core/EngineContext.h"
#include "engine/render/Shader.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/util/GroundArea.h"

using namespace engine;

void PaintableGround::DescribeFields(FieldList<PaintableGround>& f) {
    f.Add("_renderer", &PaintableGround::_renderer);
}

int PaintableGround::MaskTextureProperty() {
    static const int id = Shader::PropertyToID("_MaskTex");
    return id;
}

int PaintableGround::PaintRectProperty() {
    static const int id = Shader::PropertyToID("_PaintRect");
    return id;
}

void PaintableGround::Initialize(std::shared_ptr<Texture> mask) {
    if (!_renderer) {
        Ctx().log.Error("PaintableGround '" + name() + "': _renderer is not set");
        return;
    }
    // Fetched once: a second Initialize puts its new mask on the same material.
    if (!_material) _material = _renderer->material();
    if (_material) _material->SetTexture(MaskTextureProperty(), std::move(mask));
}

void PaintableGround::SetPaintArea(const Rect& area) {
    if (_material)
        _material->SetVector(PaintRectProperty(), Vector4(area.x, area.y, area.width, area.height));
}

Rect PaintableGround::worldArea() const {
    auto* mr = dynamic_cast<MeshRenderer*>(_renderer.get());
    return mr ? GroundArea::Of(*mr) : Rect();
}

void PaintableGround::OnDestroy() {
    if (_material) Material::Destroy(_material);
    // Cleared so that a later SetPaintArea fails its null test.
    _material = nullptr;
}
