/*
 * Carries out a button's click: the code callbacks run first, then the click targets' components,
 * then the sound. Whether the click is allowed is decided once at the start, so a callback that
 * makes the button non-interactable does not stop the rest of that click.
 */
#include "engine/ui/Button.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IClickTarget.h"

namespace engine {

void Button::DescribeFields(FieldList<Button>& f) {
    f.Add("interactable", &Button::interactable).Add("onClickTargets", &Button::onClickTargets);
    f.Add("clickSound", &Button::clickSound);
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the button's own object; a group that is itself disabled does not block.
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->sceneObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
            return false;
    return true;
}

void Button::Click() {
    if (!IsInteractable()) return;
    // Played after the callbacks, so that a button that turns the sound on is heard doing so.
    const std::string sound = clickSound;
    auto callbacks = onClick;  // a callback may change the list
    for (auto& fn : callbacks)
        if (fn) fn();
    auto targets = onClickTargets;
    for (auto& ref : targets) {
        SceneObject* obj = ref.get();
        if (!obj || !obj->activeInHierarchy()) continue;
        // Receivers are collected before any is called and looked up again at their turn, because
        // a handler may change the component list or disable a later receiver.
        std::vector<Ref<Component>> receivers;
        for (auto& c : obj->components())
            if (dynamic_cast<IClickTarget*>(c.get())) receivers.emplace_back(c.get());
        for (auto& r : receivers)
            if (Component* c = r.get(); c && c->enabled()) dynamic_cast<IClickTarget*>(c)->OnButtonClick();
    }
    if (!sound.empty()) context().audio().Play(sound);
}

}  // namespace engine
