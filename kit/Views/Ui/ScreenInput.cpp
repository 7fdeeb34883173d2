#include "kit/Views/Ui/ScreenInput.h"

#include <algorithm>
#include <limits>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"

namespace Tessel::Scripts::Views::Ui {

using engine::PointerEventData;
using engine::Vector2;

namespace {
constexpr int kDefaultRaycastLayers = ~(1 << 2);  // every layer but "Ignore Raycast"

// A move across the whole base gives 0.5, so 400 on a base of 800 is 0.25; the clamp takes hold
// only beyond twice the base.
float Normalize(float v, float base) {
    // The negated test also catches a NaN base, which "base <= 0" would let through.
    if (!(base > 0)) return 0;  // no rectangle to normalise by
    return std::clamp(v / base * 0.5f, -1.0f, 1.0f);
}
}  // namespace

void ScreenInput::DescribeFields(engine::FieldList<ScreenInput>& f) {
    f.Add("_enabledDebugView", &ScreenInput::_enabledDebugView)
        .Add("_beginPositionMarkForDebug", &ScreenInput::_beginPositionMarkForDebug)
        .Add("_dragPositionMarkForDebug", &ScreenInput::_dragPositionMarkForDebug);
}

void ScreenInput::Initialize(engine::Camera* camera) {
    _rectTransform.Set(sceneObject().uiRect());
    _camera.Set(camera);
    _rayCastDistance = std::numeric_limits<float>::infinity();
    // Both marks must be set, because OnEndDrag uses the two together; with only one, the debug
    // view stays off.
    _hasDebugUi = _beginPositionMarkForDebug && _dragPositionMarkForDebug;
    if (_hasDebugUi) {
        _beginPositionMarkForDebug->sceneObject().SetActive(false);
        _dragPositionMarkForDebug->sceneObject().SetActive(false);
    }
    _initialized = true;
}

ScreenInput::Data ScreenInput::latestLevelInput() const {
    // front() is the oldest record: after a PointerDown and then a Drag, this returns the
    // PointerDown until the queue is cleared.
    return _inputsSincePrevManualUpdate.empty() ? TranslateEmpty() : _inputsSincePrevManualUpdate.front();
}

ScreenInput::Data ScreenInput::TranslateEmpty() {
    return Data(EventType::None, {}, {}, {}, {}, engine::RaycastHit{}, false);
}

ScreenInput::Data ScreenInput::Translate(EventType eventType, const PointerEventData& e) const {
    engine::RaycastHit hit{};
    bool didHit = false;
    if (engine::Camera* cam = _camera.get()) {
        engine::Ray ray = cam->ScreenPointToRay(context().ui().pointerPosition());
        didHit = context().physics().Raycast(ray.origin, ray.direction, _rayCastDistance, hit,
                                             kDefaultRaycastLayers);
        if (!didHit) hit = engine::RaycastHit{};
    }
    engine::Rect r = _rectTransform ? _rectTransform->rect() : engine::Rect{};
    Vector2 normalized{Normalize(e.delta.x, r.width), Normalize(e.delta.y, r.height)};
    return Data(eventType, e.delta, normalized, e.position, e.pressPosition, hit, didHit);
}

void ScreenInput::OnFireInput(EventType eventType, const PointerEventData& e) {
    if (!_initialized) return;
    _inputsSincePrevManualUpdate.push_back(Translate(eventType, e));
}

void ScreenInput::OnBeginDrag(PointerEventData& e) {
    OnFireInput(EventType::BeginDrag, e);
    if (!debugViewOn()) return;
    _beginPositionMarkForDebug->sceneObject().SetActive(true);
    // The mark goes where the pointer was pressed, which can differ from e.position by the time
    // the drag begins.
    _beginPositionMarkForDebug->SetPosition({e.pressPosition.x, e.pressPosition.y, 0});
}

void ScreenInput::OnDrag(PointerEventData& e) {
    OnFireInput(EventType::Drag, e);
    if (!debugViewOn()) return;
    _dragPositionMarkForDebug->sceneObject().SetActive(true);
    _dragPositionMarkForDebug->SetPosition({e.position.x, e.position.y, 0});
}

void ScreenInput::OnEndDrag(PointerEventData& e) {
    OnFireInput(EventType::EndDrag, e);
    if (!debugViewOn()) return;
    _beginPositionMarkForDebug->sceneObject().SetActive(false);
    _dragPositionMarkForDebug->sceneObject().SetActive(false);
}

void ScreenInput::OnPointerClick(PointerEventData& e) {
    OnFireInput(EventType::PointerClick, e);
}
void ScreenInput::OnPointerDown(PointerEventData& e) {
    OnFireInput(EventType::PointerDown, e);
}
void ScreenInput::OnPointerUp(PointerEventData& e) {
    OnFireInput(EventType::PointerUp, e);
}

}  // namespace Tessel::Scripts::Views::Ui
