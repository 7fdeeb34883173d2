#include "game/painting/BrushView.h"

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"

using namespace engine;


void BrushView::DescribeFields(FieldList<BrushView>& f) {
    f.Add("_renderer", &BrushView::_renderer).Add("_brush", &BrushView::_brush).Add("_splashFx", &BrushView::_splashFx);
}

void BrushView::Initialize() {
    if (_renderer && !_material) _material = _renderer->material();
    _baseScale = transform().localScale();
}

void BrushView::SetColor(Color color) {
    if (_material) _material->SetColor(color);
    if (_brush) _brush->OverrideMaterialColor(color);
    if (_splashFx) _splashFx->SetColor(color);
}

void BrushView::SetSize(float size) { StartRoutine(CoSetSize(size)); }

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
}
