#pragma once
// Folds the pointer events that reach one screen-covering UI element into flags and vectors
// that game code polls at its own pace and wipes with ClearInput. Between two clears each flag
// tells whether its event happened at least once; each vector holds the value of the latest
// event that writes it. `dragging` alone survives a clear.
#include "engine/core/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace Tessel::Scripts::Views::Ui {

class ScreenInputPoller : public engine::Component,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler,
                          public engine::IPointerClickHandler,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler {
    ENGINE_COMPONENT(ScreenInputPoller)
  public:
    // Which side or sides of the rectangle normalise the vectors.
    enum class NormalizeBase { ScreenWidth = 0, ScreenHeight = 1, ScreenSize = 2 };

    // Finds the own UI rectangle (empty when the transform is not one) and keeps the base.
    void Initialize(NormalizeBase normalizeBase);
    void ClearInput();

    bool beginDrag() const { return _beginDrag; }
    bool drag() const { return _drag; }
    bool endDrag() const { return _endDrag; }
    bool dragging() const { return _dragging; }
    bool pointerClick() const { return _pointerClick; }
    bool pointerDown() const { return _pointerDown; }
    bool pointerUp() const { return _pointerUp; }
    engine::Vector2 normalizedDelta() const { return _normalizedDelta; }
    engine::Vector2 dragVector() const { return _dragVector; }
    engine::Vector2 normalizedDragVector() const { return _normalizedDragVector; }
    engine::Vector2 screenPosition() const { return _screenPosition; }
    // The rectangle of _rectTransform in its own layout space, read afresh (empty without one).
    engine::Rect rect() const;

    // Called by the UI event system.
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

  private:
    float GetNormalizeBaseWidth() const;
    float GetNormalizeBaseHeight() const;
    // v / base clamped to -1..1; 0 when there is no base to divide by.
    static float Normalize(float v, float base);

    engine::Ref<engine::UiRect> _rectTransform;
    bool _beginDrag = false;
    bool _drag = false;
    bool _endDrag = false;
    bool _dragging = false;
    bool _pointerClick = false;
    bool _pointerDown = false;
    bool _pointerUp = false;
    engine::Vector2 _normalizedDelta;
    engine::Vector2 _dragVector;
    engine::Vector2 _normalizedDragVector;
    engine::Vector2 _screenPosition;
    NormalizeBase _normalizeBase = NormalizeBase::ScreenWidth;
};

}  // namespace Tessel::Scripts::Views::Ui
