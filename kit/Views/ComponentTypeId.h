#pragma once
// A kind of component as a run-time value: it can search a scene object for a component of its
// kind (derived kinds included). Made with ComponentTypeId::Of<GateView>().
#include <functional>
#include <string>
#include <typeinfo>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace Tessel::Scripts::Views {

class ComponentTypeId {
  public:
    using Finder = std::function<engine::Component*(engine::SceneObject&)>;

    ComponentTypeId() = default;
    ComponentTypeId(std::string name, Finder finder) : name_(std::move(name)), finder_(std::move(finder)) {}

    template <class T>
    static ComponentTypeId Of() {
        return ComponentTypeId(typeid(T).name(), [](engine::SceneObject& o) -> engine::Component* {
            return static_cast<engine::Component*>(o.GetComponent<T>());
        });
    }

    // The first component of this kind on `obj`, or null (also for an empty id).
    engine::Component* Find(engine::SceneObject& obj) const { return finder_ ? finder_(obj) : nullptr; }
    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(finder_); }

  private:
    std::string name_;
    Finder finder_;
};

}  // namespace Tessel::Scripts::Views
