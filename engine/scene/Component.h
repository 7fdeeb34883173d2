#pragma once
// A behaviour or a piece of data attached to a scene object. The frame loop calls the hooks of
// components whose object is active and which are enabled: at creation (Awake), before the
// first frame (Start), per frame (Update), per physics step (FixedUpdate), after the frame's
// work (LateUpdate), on enable and disable, and at destruction (OnDestroy). Components in the
// template store never run.
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>

#include "engine/loop/StepRoutine.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;

template <class S>
class FieldList;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroy() was called on the component or its object; it goes away at the end of the frame.
    bool isDestroyed() const;

    template <class T>
    T* GetComponent() const;

    // The registered data type name ("GateView"), or the C++ type name when not registered.
    std::string typeName() const;

    // Lifecycle hooks. The per-frame and per-step ones, where a component leaves them as they
    // are here, note that they do nothing: the scene then calls them no more (so an override
    // must not call these base ones).
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() { emptyHooks_ |= kEmptyUpdate; }
    virtual void FixedUpdate() { emptyHooks_ |= kEmptyFixedUpdate; }
    virtual void LateUpdate() { emptyHooks_ |= kEmptyLateUpdate; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics events, delivered after each physics step to the components on the collider's
    // object (and on its rigid body's object).
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

    // Step routines run on this component until they end, are stopped, or the component's
    // object is destroyed or deactivated.
    RoutineHandle StartRoutine(StepRoutine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed calls by name: `fn` runs once after `seconds` of game time.
    void Invoke(const std::string& name, float seconds, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

  private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyPending_ = false;
    enum : uint8_t { kEmptyUpdate = 1, kEmptyFixedUpdate = 2, kEmptyLateUpdate = 4 };
    uint8_t emptyHooks_ = 0;  // the hooks known to do nothing
};

}  // namespace engine

// Declares the field description of a component or record type; see engine/scene/Fields.h.
#define ENGINE_COMPONENT(Type) \
  public:                      \
    static void DescribeFields(::engine::FieldList<Type>& fields);

#include "engine/scene/SceneObject.h"

template <class T>
T* engine::Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
