#pragma once
// One arithmetic gate in the arena: a frame tinted in the operation's colour, a label with the
// operation's sign and operand, a trigger volume on this object that the balls pass through,
// and a gauge that fills as the gate's life runs out. The gate works on its own copies of its
// renderers' materials and releases them when it is destroyed.
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Guid.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/rules/ArithmeticRule.h"

class GateView : public engine::Component {
    ENGINE_COMPONENT(GateView)
  public:
    // Shader property ids, resolved once.
    static int ColorProperty();
    static int ValueProperty();

    engine::Ref<engine::WorldText> _text;
    std::vector<engine::Ref<engine::Renderer>> _coloringRenderers;
    engine::Ref<engine::Renderer> _gaugeRenderer;
    engine::Ref<engine::Renderer> _gaugeUnderRenderer;

    void Initialize(engine::Color color, ArithmeticRule::Operation op, int value);
    // "_Value" of the gauge fill, passed through unclamped.
    void SetGauge(float normalizedValue);

    const engine::Guid& guid() const { return _guid; }
    ArithmeticRule::Operation operation() const { return _operation; }
    int operationValue() const { return _operationValue; }

    // The material copies this gate holds (for inspection).
    const std::vector<std::shared_ptr<engine::Material>>& materials() const { return _materials; }
    const std::shared_ptr<engine::Material>& gaugeMaterial() const { return _gaugeMaterial; }
    const std::shared_ptr<engine::Material>& gaugeUnderMaterial() const { return _gaugeUnderMaterial; }

    void OnDestroy() override { Dispose(); }

  private:
    void SetColor(engine::Color color);
    void Dispose();

    engine::Guid _guid;
    ArithmeticRule::Operation _operation = ArithmeticRule::Operation::None;
    int _operationValue = 0;
    std::vector<std::shared_ptr<engine::Material>> _materials;
    std::shared_ptr<engine::Material> _gaugeMaterial;
    std::shared_ptr<engine::Material> _gaugeUnderMaterial;
};
