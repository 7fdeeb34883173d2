#include "game/painting/PaintableGround.h"

#include <algorithm>
#include <limits>

#include "engine/core/EngineContext.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/ComponentRegistry.h"

using namespace engine;


void PaintableGround::DescribeFields(FieldList<PaintableGround>& f) { f.Add("_renderer", &PaintableGround::_renderer); }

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
    if (!_material) _material = _renderer->material();
    if (_material) _material->SetTexture(MaskTextureProperty(), std::move(mask));
}

void PaintableGround::SetPaintArea(const Rect& area) {
    if (_material) _material->SetVector(PaintRectProperty(), Vector4(area.x, area.y, area.width, area.height));
}

Rect PaintableGround::worldArea() const {
    auto* mr = dynamic_cast<MeshRenderer*>(_renderer.get());
    if (!mr || !mr->mesh) return Rect();
    const Matrix4x4 m = mr->transform().localToWorldMatrix();
    const Vector3 a = mr->mesh->boundsMin, b = mr->mesh->boundsMax;
    float x0 = std::numeric_limits<float>::max(), z0 = x0, x1 = -x0, z1 = -x0;
    for (int i = 0; i < 8; ++i) {
        Vector3 p = m.MultiplyPoint3x4(Vector3(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z));
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    return Rect(x0, z0, x1 - x0, z1 - z0);
}

void PaintableGround::OnDestroy() {
    if (_material) Material::Destroy(_material);
    _material = nullptr;
}
