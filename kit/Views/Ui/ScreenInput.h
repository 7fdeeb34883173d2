#pragma once
// Keeps every pointer event since the owner's last clear as a record, in arrival order, each
// with what lies under the pointer in the 3D world (a physics ray cast through the camera).
// The owner reads the records during its frame work and clears them after all of it.
#include <deque>

#include "engine/core/Vector.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Camera;
}

namespace Tessel::Scripts::Views::Ui {

class ScreenInput : public engine::Component,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler,
                    public engine::IPointerClickHandler,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
    ENGINE_COMPONENT(ScreenInput)
  public:
    enum class EventType {
        None = 0,
        BeginDrag = 1,
        Drag = 2,
        EndDrag = 3,
        PointerClick = 4,
        PointerDown = 5,
        PointerUp = 6
    };

    // One event, fixed at creation.
    class Data {
      public:
        Data(EventType eventType, engine::Vector2 deltaFromPrevFrame,
             engine::Vector2 normalizedDeltaFromPrevFrame, engine::Vector2 position,
             engine::Vector2 clickedPosition, engine::RaycastHit raycastHit, bool hit)
            : eventType(eventType),
              deltaFromPrevFrame(deltaFromPrevFrame),
              normalizedDeltaFromPrevFrame(normalizedDeltaFromPrevFrame),
              position(position),
              clickedPosition(clickedPosition),
              raycastHit(raycastHit),
              hit(hit) {}

        bool isPointerDown() const { return eventType == EventType::PointerDown; }
        bool isPointerUp() const { return eventType == EventType::PointerUp; }

        const EventType eventType;
        const engine::Vector2 deltaFromPrevFrame;
        const engine::Vector2 normalizedDeltaFromPrevFrame;
        const engine::Vector2 position;
        const engine::Vector2 clickedPosition;
        const engine::RaycastHit raycastHit;
        const bool hit;
    };

    void Initialize(engine::Camera* camera);

    bool hasInput() const { return !_inputsSincePrevManualUpdate.empty(); }
    const std::deque<Data>& allInputsSincePrevManualUpdate() const { return _inputsSincePrevManualUpdate; }
    // The oldest record since the last clear, or a new empty record.
    Data latestLevelInput() const;
    void ManualLateUpdateForClearInputs() { _inputsSincePrevManualUpdate.clear(); }

    // Called by the UI event system.
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

  private:
    void OnFireInput(EventType eventType, const engine::PointerEventData& e);
    Data Translate(EventType eventType, const engine::PointerEventData& e) const;
    static Data TranslateEmpty();
    bool debugViewOn() const { return _enabledDebugView && _hasDebugUi; }

    bool _enabledDebugView = false;
    engine::Ref<engine::UiRect> _beginPositionMarkForDebug;
    engine::Ref<engine::UiRect> _dragPositionMarkForDebug;
    bool _hasDebugUi = false;
    engine::Ref<engine::Camera> _camera;
    float _rayCastDistance = 0;
    engine::Ref<engine::UiRect> _rectTransform;
    std::deque<Data> _inputsSincePrevManualUpdate;
    bool _initialized = false;
};

// One test per event kind.
struct EventTypeExtension {
    using EventType = ScreenInput::EventType;
    static bool IsBeginDrag(EventType t) { return t == EventType::BeginDrag; }
    static bool IsDrag(EventType t) { return t == EventType::Drag; }
    static bool IsEndDrag(EventType t) { return t == EventType::EndDrag; }
    static bool IsPointerClick(EventType t) { return t == EventType::PointerClick; }
    static bool IsPointerDown(EventType t) { return t == EventType::PointerDown; }
    static bool IsPointerUp(EventType t) { return t == EventType::PointerUp; }
};

}  // namespace Tessel::Scripts::Views::Ui
