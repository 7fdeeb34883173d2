/*
 * Reduces pointer events to state that is polled. Each handler raises its flag and stores the
 * screen position, and OnDrag also works out the normalised vectors. Initialize finds the
 * rectangle whose size divides them, so it must run before the first drag for them to be other
 * than zero. ClearInput leaves _dragging to the drag handlers, so a drag in progress stays visible
 * across clears.
 */
#include "kit/Views/Ui/ScreenInputPoller.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"

ENGINE_ENUM_NAMES(Tessel::Scripts::Views::Ui::ScreenInputPoller::NormalizeBase, {"ScreenWidth", 0},
                  {"ScreenHeight", 1}, {"ScreenSize", 2})

namespace Tessel::Scripts::Views::Ui {

using engine::PointerEventData;
using engine::Vector2;

void ScreenInputPoller::DescribeFields(engine::FieldList<ScreenInputPoller>& f) {
    f.Add("_normalizeBase", &ScreenInputPoller::_normalizeBase);
}

void ScreenInputPoller::Initialize(NormalizeBase normalizeBase) {
    _rectTransform.Set(sceneObject().uiRect());
    // Overwrites whatever value the registered field held.
    _normalizeBase = normalizeBase;
}

void ScreenInputPoller::ClearInput() {
    _beginDrag = _drag = _endDrag = _pointerClick = _pointerDown = _pointerUp = false;
    _normalizedDelta = _screenPosition = _dragVector = _normalizedDragVector = Vector2{};
}

engine::Rect ScreenInputPoller::rect() const {
    engine::UiRect* r = _rectTransform.get();
    return r ? r->rect() : engine::Rect{};
}

// On a 1920 by 1080 rectangle the x and y bases are 1920 and 1920 for ScreenWidth, 1080 and 1080
// for ScreenHeight, and 1920 and 1080 for ScreenSize.
float ScreenInputPoller::GetNormalizeBaseWidth() const {
    return _normalizeBase == NormalizeBase::ScreenHeight ? rect().height : rect().width;
}

float ScreenInputPoller::GetNormalizeBaseHeight() const {
    return _normalizeBase == NormalizeBase::ScreenHeight || _normalizeBase == NormalizeBase::ScreenSize
               ? rect().height
               : rect().width;
}

float ScreenInputPoller::Normalize(float v, float base) {
    if (!(base > 0)) return 0;  // no rectangle yet (or a zero-sized one): nothing to normalise by
    return std::clamp(v / base, -1.0f, 1.0f);
}

void ScreenInputPoller::OnBeginDrag(PointerEventData& e) {
    _dragging = true;
    _beginDrag = true;
    _screenPosition = e.position;
}

void ScreenInputPoller::OnDrag(PointerEventData& e) {
    _dragging = true;
    _drag = true;
    _screenPosition = e.position;
    // Read at every drag event, so a resized rectangle counts from the next one.
    float bx = GetNormalizeBaseWidth(), by = GetNormalizeBaseHeight();
    _normalizedDelta = {Normalize(e.delta.x, bx), Normalize(e.delta.y, by)};
    // Measured from the press point, so it spans the whole drag: pressed at (100, 100) and now at
    // (400, 250) gives (300, 150).
    _dragVector = e.position - e.pressPosition;
    _normalizedDragVector = {Normalize(_dragVector.x, bx), Normalize(_dragVector.y, by)};
}

void ScreenInputPoller::OnEndDrag(PointerEventData& e) {
    _endDrag = true;
    _dragging = false;
    _screenPosition = e.position;
    // Only the raw vector is refreshed; the normalised ones keep the last OnDrag's values, or zero
    // after a clear.
    _dragVector = e.position - e.pressPosition;
}

void ScreenInputPoller::OnPointerClick(PointerEventData& e) {
    _pointerClick = true;
    _screenPosition = e.position;
}

void ScreenInputPoller::OnPointerDown(PointerEventData& e) {
    _pointerDown = true;
    _screenPosition = e.position;
}

void ScreenInputPoller::OnPointerUp(PointerEventData& e) {
    _pointerUp = true;
    _screenPosition = e.position;
}

}  // namespace Tessel::Scripts::Views::Ui
