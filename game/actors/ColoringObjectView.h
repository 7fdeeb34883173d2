#pragma once
// A body that takes a colour and grows or shrinks with a springy one-second scale change and a
// particle puff: every player ball's body and every neutral object.
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "kit/Views/FxView.h"

class ColoringObjectView : public engine::Component {
    ENGINE_COMPONENT(ColoringObjectView)
  public:
    std::vector<engine::Ref<engine::MeshRenderer>> _coloringMeshes;
    engine::Ref<Tessel::Scripts::Views::FxView> _scaleFx;

    void Init();
    void SetColor(engine::Color color);
    // A player's pattern over the colour (0 to 5, see Theme::PatternOf), -1 for none.
    void SetPattern(int pattern);
    void SetSize(float size);
    void ManualUpdate() {}
    void ManualLateUpdate() {}

    const std::vector<std::shared_ptr<engine::Material>>& coloringMaterials() const {
        return _coloringMaterials;
    }
    const engine::Tween& tweener() const { return _tweener; }

    void OnDestroy() override;

  private:
    std::vector<std::shared_ptr<engine::Material>> _coloringMaterials;
    engine::Tween _tweener;
};
