#pragma once
// One player's ball: a slingshot (StartDrag anchors it, Dragging pulls it back visibly with a
// turn, a squash and a fast wobble, EndDrag releases it with a force) and a sensor that
// collects, between two play-loop physics steps, the gates it passed through and the neutral
// objects it bumped into.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Guid.h"
#include "engine/core/Vector.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/actors/ColoringObjectView.h"
#include "game/actors/ColorlessView.h"
#include "game/actors/GateView.h"
#include "kit/Views/CollisionHandler.h"
#include "kit/Views/TriggerHandler.h"

class PlayerView : public engine::Component {
    ENGINE_COMPONENT(PlayerView)
  public:
    // The force of a fling per screen pixel of the drag that made it (the computer players
    // count their pull in the same pixels).
    static constexpr float kFlingForcePerDragPixel = 100.0f;

    engine::Ref<ColoringObjectView> _body;
    engine::Ref<engine::RigidBody> _rigidbody;
    engine::Ref<Tessel::Scripts::Views::TriggerHandler> _triggerHandler;
    engine::Ref<Tessel::Scripts::Views::CollisionHandler> _collisionHandler;
    float _amplitudeSpeed = 70;  // radians per second of real time
    float _amplitudeRadius = 0.075f;
    float _pullRadius = 2;

    void Init(const engine::Guid& modelGuid, engine::Color color);
    void SetSize(float size);
    void StartDrag();
    void Dragging(engine::Vector3 pullDirection, float length);
    void EndDrag(engine::Vector3 forceVector);
    engine::Transform* GetBodyTransform() const;
    void ManualUpdate();
    void ManualLateUpdate();

    engine::RigidBody* rigidbody() const { return _rigidbody.get(); }
    const engine::Guid& playerGuid() const { return _playerGuid; }
    // Filled by the handlers' enter events, emptied by ManualLateUpdate. An entry reads empty
    // when its object has been destroyed since it was collected.
    const std::vector<engine::Ref<GateView>>& enteredGatesOnFrame() const { return _enteredGatesOnFrame; }
    const std::vector<engine::Ref<ColorlessView>>& collidedColorlessViewsOnFrame() const {
        return _collidedColorlessViewsOnFrame;
    }
    // The relative speeds of the balls this one ran into, filled and emptied alongside; a meeting
    // of two balls is listed on one of them only.
    const std::vector<float>& ballImpactsOnFrame() const { return _ballImpactsOnFrame; }

    bool anchored() const { return _anchored; }
    engine::Vector3 anchorPosition() const { return _anchorPosition; }
    engine::Vector3 pullDirection() const { return _pullDirection; }
    float pullLength() const { return _pullLength; }
    // EndDrag calls so far: the shots this ball has taken.
    int shotCount() const { return _shotCount; }

    // The pulled pose, once per rendered frame.
    void Update() override;

  private:
    void SetPullAnchor();
    void UnsetPullAnchor();
    void SetPullLength(engine::Vector3 pullVector);
    // The part (0..1) of a pulled-pose offset that the ball can move back before it would enter
    // a wall or another solid object: the pose moves the body directly, so an unchecked pull
    // next to a wall would put the ball inside it (and the solver would lose it through the floor).
    float UnobstructedFraction(engine::Vector3 offset) const;

    std::vector<engine::Ref<GateView>> _enteredGatesOnFrame;
    std::vector<engine::Ref<ColorlessView>> _collidedColorlessViewsOnFrame;
    std::vector<float> _ballImpactsOnFrame;
    engine::Guid _playerGuid;
    bool _anchored = false;
    engine::Vector3 _anchorPosition;
    engine::Vector3 _pullDirection;
    float _pullLength = 0;
    int _shotCount = 0;
};
