#pragma once
// Turns the trigger events of the collider on its object into callbacks for the other colliders
// that pass one filter (a component kind, kinds, tags, anything or nothing), and into latched
// flags that the owner polls and clears with ResetTriggerState.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"
#include "kit/Views/ComponentTypeId.h"

namespace Tessel::Scripts::Views {

class TriggerHandler : public engine::Component {
    ENGINE_COMPONENT(TriggerHandler)
  public:
    enum class CheckType { None = 0, Type = 1, Tag = 2, Any = 3, Types = 4 };

    // Latched: a passing collider entered / left / stayed since the last reset.
    bool enter() const { return _enter; }
    bool exit() const { return _exit; }
    bool stay() const { return _stay; }
    // The other collider of the latest trigger event of any kind, passing or not.
    engine::Collider* triggeredCollider() const { return _triggeredCollider.get(); }

    std::function<void(engine::Collider&)> onEnter, onExit, onStay;
    // With the component that made the event pass; null for Tag and Any.
    std::function<void(engine::Component*)> onEnterType, onExitType, onStayType;

    template <class T>
    void Setup() {
        _checkType = CheckType::Type;
        _type = ComponentTypeId::Of<T>();
    }
    // The arrays are shared with the caller: later changes to them take effect.
    void Setup(std::shared_ptr<std::vector<ComponentTypeId>> types);
    void Setup(std::vector<ComponentTypeId> types) {
        Setup(std::make_shared<std::vector<ComponentTypeId>>(std::move(types)));
    }
    void Setup(const std::string& tagName);
    void Setup(const char* tagName) { Setup(std::string(tagName)); }
    void Setup(std::shared_ptr<std::vector<std::string>> tagNames);
    void Setup(std::vector<std::string> tagNames) {
        Setup(std::make_shared<std::vector<std::string>>(std::move(tagNames)));
    }
    void Setup();
    void ResetTriggerState();

    CheckType checkType() const { return _checkType; }

    // The filter: whether `other` passes, and the component that made it pass.
    bool Check(engine::Collider& other, engine::Component*& component) const;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    void Handle(engine::Collider& other, bool& flag, const std::function<void(engine::Collider&)>& onCollider,
                const std::function<void(engine::Component*)>& onComponent);

    bool _enter = false;
    bool _exit = false;
    bool _stay = false;
    engine::Ref<engine::Collider> _triggeredCollider;
    CheckType _checkType = CheckType::None;
    ComponentTypeId _type;
    std::shared_ptr<std::vector<std::string>> _tags;
    std::shared_ptr<std::vector<ComponentTypeId>> _types;
};

}  // namespace Tessel::Scripts::Views

ENGINE_ENUM_NAMES(Tessel::Scripts::Views::TriggerHandler::CheckType, {"None", 0}, {"Type", 1}, {"Tag", 2},
                  {"Any", 3}, {"Types", 4})
