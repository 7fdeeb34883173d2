#pragma once
// Scrolls the main texture of a material at a constant speed through its main-texture offset.
#include <memory>

#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace Tessel::Scripts::Views {

class UvScroller : public engine::Component {
    ENGINE_COMPONENT(UvScroller)
  public:
    std::shared_ptr<engine::Material> _material;
    float _speedX = 0;  // texture widths per second of game time
    float _speedY = 0;  // texture heights per second of game time

    engine::Vector2 offset() const { return _offset; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    engine::Vector2 _offset;
};

}  // namespace Tessel::Scripts::Views
