#include "game/painting/PaintCamera.h"

#include <cstring>

#include "engine/core/EngineContext.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/util/GroundArea.h"

using namespace engine;

namespace {
// Margin around each mark's rectangle, in brush texels: the accumulation samples the brush
// texture with bilinear filtering at twice its resolution.
constexpr float kPaddingTexels = 2;
// Above this share of the view, one full-target blend is cheaper than many pieces.
constexpr float kFullBlendShare = 0.6f;
}  // namespace

void PaintCamera::DescribeFields(FieldList<PaintCamera>& f) {
    f.Add("_camera", &PaintCamera::_camera).Add("_autoCapture", &PaintCamera::_autoCapture);
}

int PaintCamera::OverlayTexProperty() {
    static const int id = Shader::PropertyToID("_OverlayTex");
    return id;
}

void PaintCamera::Initialize() {
    if (_accumulatedTexture) return;  // the paint texture is never replaced: borrowers keep it
    _brushTexture = std::make_shared<RenderTexture>(512, 512, 0, RenderTextureFormat::ARGBHalf);
    _accumulatedTexture = std::make_shared<RenderTexture>(1024, 1024, 0, RenderTextureFormat::ARGBHalf);
    _settled.Prepare(*_accumulatedTexture);
    _clearTexture = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32, false);
    _clearTexture->SetPixel(0, 0, Color(0, 0, 0, 0));
    _clearTexture->Apply();
    auto shader = Shader::Find("App/Overlay");
    if (!shader)
        Ctx().log.Error("[PaintCamera] shader \"App/Overlay\" not found; the paint will not accumulate");
    else {
        _overlayMaterial = std::make_shared<Material>(shader);
        _overlayMaterial->SetTexture(OverlayTexProperty(), _brushTexture);
    }
    if (_camera)
        _camera->targetTexture = _brushTexture;
    else
        Ctx().log.Error("[PaintCamera] _camera is not set; nothing will be painted");
}

void PaintCamera::Clear() {
    if (!_clearTexture) return;
    _marks.Reset();
    _settled.Reset();
    Graphics::Blit(_clearTexture.get(), _brushTexture.get());
    Graphics::Blit(_clearTexture.get(), _accumulatedTexture.get());
}

void PaintCamera::FitTo(const Rect& area) {
    if (!_camera || area.width <= 0 || area.height <= 0) return;
    Transform& t = _camera->transform();
    const Vector2 c = area.center();
    t.SetPosition(Vector3(c.x, t.position().y, c.y));
    t.SetRotation(Quaternion::Euler(90, 0, 0));  // looking down, image up = +z
    _camera->orthographic = true;
    _camera->orthographicSize = area.height * 0.5f;
    _camera->fixedAspect = area.width / area.height;
}

Rect PaintCamera::paintArea() const {
    if (!_camera) return Rect();
    const Vector3 c = _camera->transform().position();
    const float h = _camera->orthographicSize, w = h * _camera->aspect();
    return Rect(c.x - w, c.z - h, 2 * w, 2 * h);
}

// The overlay blends in place: only the brush texture is read, so each part of the brush
// texture that holds marks is laid over the same part of the accumulation on its own, and
// transparent parts are simply skipped.
void PaintCamera::Capture() {
    _lastCaptureRegion = Rect();
    _lastCaptureArea = 0;
    if (!_overlayMaterial || !_accumulatedTexture) return;
    if (_marks.area() > kFullBlendShare) {
        Graphics::Blit(_accumulatedTexture.get(), _accumulatedTexture.get(), *_overlayMaterial);
        _lastCaptureRegion = Rect(0, 0, 1, 1);
        _lastCaptureArea = 1;
        _settled.Reset();  // the whole-texture blend is not the one the settled parts were proven by
        return;
    }
    // A settled part would be laid down unchanged: it is skipped.
    for (size_t i = 0; i < _marks.rects().size(); ++i) {
        if (_settled.settled(i)) continue;
        const Rect& r = _marks.rects()[i];
        Graphics::BlitRegion(_accumulatedTexture.get(), _accumulatedTexture.get(), *_overlayMaterial, r);
        _lastCaptureArea += r.width * r.height;
        _lastCaptureRegion = GroundArea::Union(_lastCaptureRegion, r);
    }
}

void PaintCamera::LateUpdate() {
    if (!_brushTexture) return;
    // Without a render this frame the brush texture keeps what it held, and so do the regions.
    if (!_camera || !_camera->isActiveAndEnabled() || _camera->targetTexture != _brushTexture) return;
    const bool clearsToTransparent =
        _camera->clearFlags == Camera::ClearFlags::SolidColor && _camera->backgroundColor.a == 0;
    if (!clearsToTransparent) {
        _marks.SetWhole();  // the background itself (or an old image) lies everywhere
        _settled.Reset();
        _camera->limitToRegions = false;
        return;
    }
    // The brush texture is transparent except where the last render put its marks. Its full
    // clear would change only those texels, and the new marks land only where they will be:
    // the pass clears and draws just those parts and leaves the same image.
    std::swap(_before, _marks);
    _marks.Collect(*_camera, kPaddingTexels / static_cast<float>(_brushTexture->width()));
    // A settled part holds while the view and its draws stay exactly as they were.
    const Camera::ViewportMapping view = _camera->viewportMapping();
    if (std::memcmp(&view, &_view, sizeof view) != 0) _settled.Reset();
    _view = view;
    _settled.Track(_before, _marks);
    _settled.TakeAnswers();
    // Asked now, between this frame's capture and render: about the marks the next capture
    // lays down, over the paint as it is.
    if (_overlayMaterial) _settled.Ask(_marks, _accumulatedTexture, *_overlayMaterial);
    _settled.PassRegions(_before, _marks, _pass);
    _camera->limitToRegions = true;
    _camera->regions = _pass.rects();
}

// Without this component's notes the brush camera renders whole passes, and its marks may then
// lie anywhere: the next capture and the next limited pass take the whole texture.
void PaintCamera::OnDisable() {
    if (_camera) _camera->limitToRegions = false;
    _marks.SetWhole();
    _settled.Reset();
}

void PaintCamera::Update() {
    if (_autoCapture) Capture();
}

void PaintCamera::Dispose() {
    if (_camera && _camera->targetTexture == _brushTexture) {
        _camera->targetTexture = nullptr;
        _camera->limitToRegions = false;
    }
    _settled.Release();
    if (_brushTexture) _brushTexture = nullptr;
    if (_accumulatedTexture) _accumulatedTexture = nullptr;
    if (_clearTexture) _clearTexture = nullptr;
    if (_overlayMaterial) _overlayMaterial = nullptr;
}

void PaintCamera::OnDestroy() {
    Dispose();
}
