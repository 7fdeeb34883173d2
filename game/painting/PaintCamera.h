#pragma once
// The painted ground as a texture. The brush camera renders the brush marks every frame into a
// 512x512 brush texture; Capture lays that over the 1024x1024 accumulated texture, so marks add
// up over a level. Both hold four half floats per texel: colour of the mark, alpha = coverage
// (transparent black where nothing is painted).
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/painting/PaintRegions.h"
#include "game/painting/SettledMarks.h"

class PaintCamera : public engine::Component {
    ENGINE_COMPONENT(PaintCamera)
  public:
    static int OverlayTexProperty();  // "_OverlayTex", resolved once

    engine::Ref<engine::Camera> _camera;
    bool _autoCapture = false;

    void Initialize();
    void Clear();
    void Capture();
    // Points the brush camera straight down at `area` of the x-z plane (x = min x, y = min z,
    // width along x, height along z) so that both textures cover exactly that area, keeping the
    // camera's height. An empty area leaves the view as it is.
    void FitTo(const engine::Rect& area);
    // The x-z area the textures cover, as the brush camera sees it now.
    engine::Rect paintArea() const;
    // The accumulated paint; the same object from Initialize to destruction.
    const std::shared_ptr<engine::RenderTexture>& texture() const { return _accumulatedTexture; }
    const std::shared_ptr<engine::RenderTexture>& brushTexture() const { return _brushTexture; }

    // The bounding rectangle (viewport units) of what the last Capture laid down; empty when
    // the brush texture held nothing.
    engine::Rect lastCaptureRegion() const { return _lastCaptureRegion; }
    // The share of the texture (0..1) that the last Capture drew.
    float lastCaptureArea() const { return _lastCaptureArea; }
    // How many rectangles of marks are settled (drawn and captured no more while unchanged).
    size_t settledRegions() const { return _settled.settledCount(); }

    void Update() override;
    // Right before the brush camera renders: notes where its marks will be.
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Dispose();

  private:
    std::shared_ptr<engine::RenderTexture> _brushTexture;
    std::shared_ptr<engine::RenderTexture> _accumulatedTexture;
    std::shared_ptr<engine::Texture2D> _clearTexture;
    std::shared_ptr<engine::Material> _overlayMaterial;
    PaintRegions _marks;    // where the brush texture holds marks (as last rendered)
    PaintRegions _before;   // the marks of the render before the last
    PaintRegions _pass;     // this frame's pass (the last marks and the new ones but the settled)
    SettledMarks _settled;  // which rectangles of _marks have stopped changing the paint
    engine::Camera::ViewportMapping _view;  // the brush camera's view at the last render
    engine::Rect _lastCaptureRegion;
    float _lastCaptureArea = 0;
};
