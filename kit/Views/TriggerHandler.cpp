/*
 * Filters trigger events by the mode that the last Setup chose. The three event methods hand their
 * own latch flag and callback pair to Handle, which records the collider, asks Check, and on a
 * pass sets the flag and runs the callbacks. Setup leaves the flags alone; they stay set until
 * ResetTriggerState.
 */
#include "kit/Views/TriggerHandler.h"

#include "engine/scene/ComponentRegistry.h"

namespace Tessel::Scripts::Views {

void TriggerHandler::DescribeFields(engine::FieldList<TriggerHandler>& f) {
    f.Add("_checkType", &TriggerHandler::_checkType);
}

void TriggerHandler::Setup(std::shared_ptr<std::vector<ComponentTypeId>> types) {
    _checkType = CheckType::Types;
    _types = std::move(types);
}

void TriggerHandler::Setup(const std::string& tagName) {
    _checkType = CheckType::Tag;
    // A single tag is wrapped in a list so that Check needs only one tag path.
    _tags = std::make_shared<std::vector<std::string>>(std::vector<std::string>{tagName});
}

void TriggerHandler::Setup(std::shared_ptr<std::vector<std::string>> tagNames) {
    _checkType = CheckType::Tag;
    _tags = std::move(tagNames);
}

void TriggerHandler::Setup() {
    _checkType = CheckType::Any;
}

void TriggerHandler::ResetTriggerState() {
    _triggeredCollider.reset();
    _stay = _enter = _exit = false;
}

bool TriggerHandler::Check(engine::Collider& other, engine::Component*& component) const {
    // Cleared first, so Tag, Any and failed checks hand back null.
    component = nullptr;
    engine::SceneObject& obj = other.sceneObject();
    switch (_checkType) {
        case CheckType::Type:
            component = _type.Find(obj);
            return component != nullptr;
        case CheckType::Tag:
            if (_tags)
                for (auto& tag : *_tags)
                    if (obj.CompareTag(tag)) return true;
            return false;
        case CheckType::Any:
            return true;
        case CheckType::Types:
            // List order decides: if the object has components of both the first and the second
            // kind, the first kind's is handed back. A null or empty list passes nothing.
            if (_types)
                for (auto& type : *_types)
                    if ((component = type.Find(obj))) return true;
            return false;
        case CheckType::None:
            return false;
    }
    return false;
}

void TriggerHandler::Handle(engine::Collider& other, bool& flag,
                            const std::function<void(engine::Collider&)>& onCollider,
                            const std::function<void(engine::Component*)>& onComponent) {
    _triggeredCollider.Set(&other);
    engine::Component* component = nullptr;
    if (!Check(other, component)) return;
    // Set before the callbacks run, so a callback already sees the flag, and one that calls
    // ResetTriggerState leaves it cleared.
    flag = true;
    if (onCollider) onCollider(other);
    if (onComponent) onComponent(component);
}

void TriggerHandler::OnTriggerEnter(engine::Collider& other) {
    Handle(other, _enter, onEnter, onEnterType);
}
void TriggerHandler::OnTriggerStay(engine::Collider& other) {
    Handle(other, _stay, onStay, onStayType);
}
void TriggerHandler::OnTriggerExit(engine::Collider& other) {
    Handle(other, _exit, onExit, onExitType);
}

}  // namespace Tessel::Scripts::Views
