/*
 * Routes the three contact events through Handle, which stores the contact, runs Check and, on a
 * pass, sets that event's flag and calls its callbacks. Flags stay set until ResetTriggerState
 * clears them together with the stored contact.
 */
#include "kit/Views/CollisionHandler.h"

#include "engine/scene/ComponentRegistry.h"

namespace Tessel::Scripts::Views {

void CollisionHandler::DescribeFields(engine::FieldList<CollisionHandler>& f) {
    f.Add("_all", &CollisionHandler::_all);
}

void CollisionHandler::Setup(const std::string& tagName) {
    // Replaces the tag list only; the kinds and _all stay in force.
    _tags = std::make_shared<std::vector<std::string>>(std::vector<std::string>{tagName});
}

void CollisionHandler::ResetTriggerState() {
    _collision.reset();
    _stay = _enter = _exit = false;
}

bool CollisionHandler::Check(const engine::Collision& collision, engine::Component*& component) const {
    // Cleared first, so a pass by tag or _all leaves it null; the kind loop stores the first
    // match.
    component = nullptr;
    // Tested before the collider, so a contact without one passes too.
    if (_all) return true;
    if (!collision.collider) return false;
    engine::SceneObject& other = collision.sceneObject();
    if (_tags)
        for (auto& tag : *_tags)
            if (other.CompareTag(tag)) return true;
    if (_types)
        for (auto& type : *_types)
            if ((component = type.Find(other))) return true;
    return false;
}

void CollisionHandler::Handle(const engine::Collision& c, bool& flag,
                              const std::function<void(const engine::Collision&)>& onRecord,
                              const std::function<void(engine::Component*)>& onComponent) {
    _collision = c;
    engine::Component* component = nullptr;
    if (!Check(c, component)) return;
    // Set before the callbacks run, so code they call can already read it.
    flag = true;
    if (onRecord) onRecord(*_collision);
    if (onComponent) onComponent(component);
}

void CollisionHandler::OnCollisionEnter(const engine::Collision& c) {
    Handle(c, _enter, onEnter, onEnterComponent);
}
void CollisionHandler::OnCollisionStay(const engine::Collision& c) {
    Handle(c, _stay, onStay, onStayComponent);
}
void CollisionHandler::OnCollisionExit(const engine::Collision& c) {
    Handle(c, _exit, onExit, onExitComponent);
}

}  // namespace Tessel::Scripts::Views
