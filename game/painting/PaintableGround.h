#pragma once
// A ground renderer whose own material is masked by the accumulated paint texture.
#include <memory>

#include "engine/core/Rect.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class PaintableGround : public engine::Component {
    ENGINE_COMPONENT(PaintableGround)
  public:
    static int MaskTextureProperty();  // "_MaskTex", resolved once
    static int PaintRectProperty();    // "_PaintRect", resolved once

    engine::Ref<engine::Renderer> _renderer;

    // Also shows the colour-blind setting of the theme (ShowPatterns).
    void Initialize(std::shared_ptr<engine::Texture> mask);
    // The ground shows the paint in the theme's shown palette with a pattern per player when a
    // colour-blind setting is on, as painted otherwise; the paint itself is left as it is.
    void ShowPatterns();
    // The part of the x-z plane the mask covers (x = min x, y = min z, width along x, height
    // along z); the ground looks its paint up there. Call after Initialize.
    void SetPaintArea(const engine::Rect& area);
    // The x-z extent of the ground renderer's mesh in the world (empty without a mesh).
    engine::Rect worldArea() const;
    const std::shared_ptr<engine::Material>& material() const { return _material; }

    void OnDestroy() override;

  private:
    std::shared_ptr<engine::Material> _material;
};
