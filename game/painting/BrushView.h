#pragma once
// One brush: a coloured mark source hovering over a moving object, seen from above by the paint
// camera. Its painting effect leaves the marks; the splash effect is only recoloured here.
// The optional stroke spans the way from the brush's last place to its new one, so that a brush
// moving further in a frame than its own width still leaves one unbroken band.
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/loop/StepRoutine.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "kit/Views/FxView.h"

class BrushView : public engine::Component {
    ENGINE_COMPONENT(BrushView)
  public:
    engine::Ref<engine::Renderer> _renderer;
    engine::Ref<Tessel::Scripts::Views::FxView> _brush;
    engine::Ref<Tessel::Scripts::Views::FxView> _splashFx;
    engine::Ref<engine::Renderer> _stroke;  // optional: a unit box along its local z

    void Initialize();
    void SetColor(engine::Color color);
    // Restarts the painting effect at the new size after a one-frame gap.
    void SetSize(float size);
    // Moves the brush to a world position and lays its stroke over the way it came; the first
    // move after Initialize leaves none.
    void MoveTo(engine::Vector3 position);

    const std::shared_ptr<engine::Material>& material() const { return _material; }
    const std::shared_ptr<engine::Material>& strokeMaterial() const { return _strokeMaterial; }
    engine::Vector3 baseScale() const { return _baseScale; }

    void OnDestroy() override;

  private:
    engine::StepRoutine CoSetSize(float size);

    std::shared_ptr<engine::Material> _material;
    std::shared_ptr<engine::Material> _strokeMaterial;
    bool _placed = false;
    engine::Vector3 _baseScale{1, 1, 1};

    // The last move and the state it left. A move to the same place that starts from the
    // state the one before it started from and left (it changed nothing of the brush) does
    // exactly what that one did, to the same effect: nothing. A still brush moves so every frame.
    struct LastMove {
        bool repeatable = false;  // it changed nothing of the brush, and it was not the first
        engine::Vector3 position;
        uint64_t brushStamp = 0;
        const engine::Renderer* stroke = nullptr;
        uint64_t strokeStamp = 0;
        bool strokeActive = false;
    };
    LastMove _lastMove;
    bool RepeatsLastMove(engine::Vector3 position) const;
    void NoteMove(engine::Vector3 position, uint64_t brushStampBefore, bool wasPlaced);
};
