#pragma once
// Turns the solid contacts of the body on its object into callbacks for the other bodies that
// pass its filter (tags, component kinds, or everything; setups add up), and into latched flags
// that the owner polls and clears with ResetTriggerState.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "kit/Views/ComponentTypeId.h"

namespace Tessel::Scripts::Views {

class CollisionHandler : public engine::Component {
    ENGINE_COMPONENT(CollisionHandler)
  public:
    bool enter() const { return _enter; }
    bool exit() const { return _exit; }
    bool stay() const { return _stay; }
    // A copy of the contact record of the latest contact event of any kind, passing or not.
    const std::optional<engine::Collision>& collision() const { return _collision; }

    std::function<void(const engine::Collision&)> onEnter, onExit, onStay;
    // With the component that made the contact pass; null when a tag or "all" made it pass.
    std::function<void(engine::Component*)> onEnterComponent, onExitComponent, onStayComponent;

    template <class T>
    void Setup() {
        Setup(std::make_shared<std::vector<ComponentTypeId>>(
            std::vector<ComponentTypeId>{ComponentTypeId::Of<T>()}));
    }
    // The arrays are shared with the caller: later changes to them take effect.
    void Setup(std::shared_ptr<std::vector<ComponentTypeId>> types) { _types = std::move(types); }
    void Setup(std::vector<ComponentTypeId> types) {
        Setup(std::make_shared<std::vector<ComponentTypeId>>(std::move(types)));
    }
    void Setup(const std::string& tagName);
    void Setup(const char* tagName) { Setup(std::string(tagName)); }
    void Setup(std::shared_ptr<std::vector<std::string>> tagNames) { _tags = std::move(tagNames); }
    void Setup(std::vector<std::string> tagNames) {
        Setup(std::make_shared<std::vector<std::string>>(std::move(tagNames)));
    }
    void SetupForAll() { _all = true; }
    void ResetTriggerState();

    // The filter: tags first, then kinds; the other object is the other body's.
    bool Check(const engine::Collision& collision, engine::Component*& component) const;

    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionStay(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;

  private:
    void Handle(const engine::Collision& c, bool& flag,
                const std::function<void(const engine::Collision&)>& onRecord,
                const std::function<void(engine::Component*)>& onComponent);

    bool _enter = false;
    bool _exit = false;
    bool _stay = false;
    std::optional<engine::Collision> _collision;
    std::shared_ptr<std::vector<std::string>> _tags = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<ComponentTypeId>> _types = std::make_shared<std::vector<ComponentTypeId>>();
    bool _all = false;
};

}  // namespace Tessel::Scripts::Views
