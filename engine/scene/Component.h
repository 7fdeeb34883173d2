#pragma once
// A behaviour or a piece of data attached to a scene object. The frame loop calls the hooks of
// components whose object is active and which are enabled: at creation (Awake), before the
// first frame (Start), per frame (Update), per physics step (FixedUpdate), after the frame's
// work (LateUpdate), on enable and disable, and at destruction (OnDestroy). Components in the
// template store never run.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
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

    // Lifecycle hooks. The scene does not call the per-frame and per-step ones of a type that
    // leaves them as they are here (see NoteEmptyHooks); an override may call these base ones.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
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

    // Notes which per-frame and per-step hooks of `c`, made as a T, are this class's own (do
    // nothing), from T's declarations: a hook counts as overridden when T or a class between it
    // and Component declares it, or when it cannot be told (it is private, or overloaded).
    // Made through AddComponent<T> or the component registry, a component is noted at once; one
    // added some other way has every hook called.
    template <class T>
    static void NoteEmptyHooks(Component& c) {
        uint8_t empty = 0;
        if constexpr (requires { requires IsBaseHook<decltype(&T::Update)>; }) empty |= kEmptyUpdate;
        if constexpr (requires { requires IsBaseHook<decltype(&T::FixedUpdate)>; })
            empty |= kEmptyFixedUpdate;
        if constexpr (requires { requires IsBaseHook<decltype(&T::LateUpdate)>; }) empty |= kEmptyLateUpdate;
        c.emptyHooks_ = empty;
    }

  private:
    // Naming T::Update gives a pointer to a member of the class that declares it; only
    // Component's own is of type void (Component::*)().
    template <class Hook>
    static constexpr bool IsBaseHook = std::is_same_v<Hook, void (Component::*)()>;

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
