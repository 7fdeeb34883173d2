/*
 * Turns a gate's rule into what the player sees: a label, a tint on the frame and a gauge.
 * Initialize stores the rule, gathers the renderers' materials and then colours them through
 * SetColor. SetGauge later writes to the gauge material gathered there, so it has no effect before
 * Initialize.
 */
#include "game/actors/GateView.h"

#include <string>

#include "engine/render/Shader.h"
#include "engine/scene/ComponentRegistry.h"

void GateView::DescribeFields(engine::FieldList<GateView>& f) {
    f.Add("_text", &GateView::_text);
    f.Add("_coloringRenderers", &GateView::_coloringRenderers);
    f.Add("_gaugeRenderer", &GateView::_gaugeRenderer);
    f.Add("_gaugeUnderRenderer", &GateView::_gaugeUnderRenderer);
}

// The id is looked up on the first call and kept in a function-local static, so the lookup does
// not run during static initialisation.
int GateView::ColorProperty() {
    static const int id = engine::Shader::PropertyToID("_Color");
    return id;
}
int GateView::ValueProperty() {
    static const int id = engine::Shader::PropertyToID("_Value");
    return id;
}

void GateView::Initialize(engine::Color color, ArithmeticRule::Operation op, int value) {
    // Each Initialize draws a new guid, so an id taken from the gate earlier no longer matches it.
    _guid = engine::Guid::NewGuid();
    _operation = op;
    _operationValue = value;
    // A second Initialize must not leak the copies of the first.
    Dispose();
    for (auto& r : _coloringRenderers) {
        if (!r) continue;
        for (auto& m : r->materials()) _materials.push_back(m);
    }
    if (_gaugeRenderer) _gaugeMaterial = _gaugeRenderer->material();
    if (_gaugeUnderRenderer) _gaugeUnderMaterial = _gaugeUnderRenderer->material();
    if (_text) _text->text = OperationExtensions::ToDisplayText(op) + std::to_string(value);
    // Comes last because SetColor reaches only the materials gathered above.
    SetColor(color);
}

void GateView::SetGauge(float normalizedValue) {
    if (_gaugeMaterial) _gaugeMaterial->SetFloat(ValueProperty(), normalizedValue);
}

void GateView::SetColor(engine::Color color) {
    for (auto& m : _materials) m->SetColor(ColorProperty(), color);
    // The under-gauge takes the colour's red, green and blue but a fixed alpha, so (1, 0, 0, 1)
    // becomes (1, 0, 0, 0.5).
    if (_gaugeUnderMaterial)
        _gaugeUnderMaterial->SetColor(ColorProperty(), engine::Color(color.r, color.g, color.b, 0.5f));
}

void GateView::Dispose() {
    for (auto& m : _materials) engine::Material::Destroy(m);
    _materials.clear();
    if (_gaugeMaterial) engine::Material::Destroy(_gaugeMaterial);
    if (_gaugeUnderMaterial) engine::Material::Destroy(_gaugeUnderMaterial);
}
