/*
 * Creates brushes from one template and keeps them over their targets through two parallel
 * vectors, where the same index pairs a target with its brush. GenerateBrush appends to both,
 * ManualUpdate repositions the pairs, and Dispose destroys the brush objects and empties both.
 */
#include "game/painting/BrushManipulator.h"

#include "engine/core/EngineContext.h"
#include "engine/scene/Scene.h"

using namespace engine;

BrushManipulator::BrushManipulator(Transform* parent, BrushView* brushTemplate)
    : _parent(parent), _template(brushTemplate), _y(1) {}

BrushView* BrushManipulator::GenerateBrush(Transform* target, Color color, int size) {
    if (!_template || !target) {
        Ctx().log.Error(std::string("[BrushManipulator] GenerateBrush: ") +
                        (!_template ? "the brush template is missing" : "the target is missing"));
        return nullptr;
    }
    BrushView* brush = Ctx().scene().Instantiate(*_template, _parent.get());
    if (!brush) return nullptr;
    // Initialize comes before SetColor because it fetches the materials to tint, and before Focus
    // because it marks the brush as not yet placed.
    brush->Initialize();
    brush->SetColor(color);
    _brushViews.emplace_back(brush);
    _targets.emplace_back(target);
    Focus(_brushViews.size() - 1);
    SetSize(target, static_cast<float>(size));
    return brush;
}

void BrushManipulator::SetSize(Transform* target, float size) {
    if (!target) return;
    for (size_t i = 0; i < _targets.size(); ++i)
        if (_targets[i].get() == target && _brushViews[i]) _brushViews[i]->SetSize(size);
}

// A pair with an empty reference is skipped but stays in the lists, so the indices keep matching.
void BrushManipulator::Focus(size_t i) {
    Transform* target = _targets[i].get();
    BrushView* brush = _brushViews[i].get();
    if (!target || !brush) return;
    Vector3 p = target->position();
    brush->MoveTo(Vector3(p.x, _y, p.z));
}

void BrushManipulator::ManualUpdate() {
    for (size_t i = 0; i < _brushViews.size(); ++i) Focus(i);
}

void BrushManipulator::Dispose() {
    for (auto& brush : _brushViews)
        if (brush) Ctx().scene().Destroy(&brush->sceneObject());
    _brushViews.clear();
    _targets.clear();
}
