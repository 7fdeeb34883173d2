#include "game/painting/BrushView.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"

using namespace engine;

void BrushView::DescribeFields(FieldList<BrushView>& f) {
    f.Add("_renderer", &BrushView::_renderer)
        .Add("_brush", &BrushView::_brush)
        .Add("_splashFx", &BrushView::_splashFx)
        .Add("_stroke", &BrushView::_stroke);
}

void BrushView::Initialize() {
    if (_renderer && !_material) _material = _renderer->material();
    if (_stroke && !_strokeMaterial) _strokeMaterial = _stroke->material();
    if (_stroke) _stroke->sceneObject().SetActive(false);
    _baseScale = transform().localScale();
    _placed = false;
}

void BrushView::MoveTo(Vector3 position) {
    Transform& t = transform();
    const Vector3 from = t.position();
    t.SetPosition(position);
    const bool wasPlaced = _placed;
    _placed = true;
    if (!_stroke) return;
    // In the brush's own space the stroke runs from its centre back to the last place: its
    // width and height stay as authored (those of the mark), its length is the way.
    Vector3 back = t.InverseTransformPoint(from);
    back.y = 0;
    const float localLength = back.magnitude();
    if (!wasPlaced || localLength < 1e-5f) {
        _stroke->sceneObject().SetActive(false);
        return;
    }
    Transform& stroke = _stroke->transform();
    const Vector3 local = stroke.localPosition();
    stroke.SetLocalPosition(Vector3(back.x * 0.5f, local.y, back.z * 0.5f));
    stroke.SetLocalRotation(Quaternion::LookRotation(back / localLength));
    const Vector3 s = stroke.localScale();
    stroke.SetLocalScale(Vector3(s.x, s.y, localLength));
    _stroke->sceneObject().SetActive(true);
}

void BrushView::SetColor(Color color) {
    if (_material) _material->SetColor(color);
    if (_strokeMaterial) _strokeMaterial->SetColor(color);
    if (_brush) _brush->OverrideMaterialColor(color);
    if (_splashFx) _splashFx->SetColor(color);
}

void BrushView::SetSize(float size) {
    StartRoutine(CoSetSize(size));
}

StepRoutine BrushView::CoSetSize(float size) {
    if (_brush) {
        _brush->StopEmit();
        _brush->sceneObject().SetActive(false);
    }
    co_await NextFrame{};
    if (_brush) {
        _brush->sceneObject().SetActive(true);
        _brush->StartEmit();
    }
    transform().SetLocalScale(_baseScale * size);
}

void BrushView::OnDestroy() {
    if (_material) Material::Destroy(_material);
    _material = nullptr;
    if (_strokeMaterial) Material::Destroy(_strokeMaterial);
    _strokeMaterial = nullptr;
}
