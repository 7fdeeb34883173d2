#pragma once
// A ground renderer whose own material is masked by the accumulated paint texture.
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class PaintableGround : public engine::Component {
    ENGINE_COMPONENT(PaintableGround)
public:
    static int MaskTextureProperty();  // "_MaskTex", resolved once

    engine::Ref<engine::Renderer> _renderer;

    void Initialize(std::shared_ptr<engine::Texture> mask);
    const std::shared_ptr<engine::Material>& material() const { return _material; }

    void OnDestroy() override;

private:
    std::shared_ptr<engine::Material> _material;
};
