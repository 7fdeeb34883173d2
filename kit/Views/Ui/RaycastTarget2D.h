#pragma once
// An invisible raycast target: takes part in the UI's hit tests like any image but draws
// nothing. With a 2D collider its hit area is the collider's shape: the screen point is taken
// into world space through the canvas's event camera at depth 0 (without one, the canvas's
// world space is screen pixels, so the point is used as it is) and must lie inside the
// collider as well as inside the rectangle.
#include "engine/physics/Collider2D.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

namespace Tessel::Scripts::Views::Ui {

class RaycastTarget2D : public engine::Graphic {
    ENGINE_COMPONENT(RaycastTarget2D)
  public:
    void Populate(engine::UiDrawList&, float) override {}
    bool Raycast(engine::Vector2 screenPoint, engine::Camera* eventCamera) const override;

  private:
    engine::Ref<engine::Collider2D> _collider2D;
};

}  // namespace Tessel::Scripts::Views::Ui
