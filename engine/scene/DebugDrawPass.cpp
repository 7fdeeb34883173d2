/*
 * Picks the gizmo handlers out of the scene's components by runtime cast and counts the calls.
 */
#include "engine/scene/DebugDrawPass.h"

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {

int DebugDrawPass::Run(Scene& scene) {
    int calls = 0;
    for (Component* c : scene.FindComponents<Component>()) {
        auto* h = dynamic_cast<IDebugDrawHandler*>(c);
        // Tested right before each call, so a handler disabled by an earlier one is skipped.
        if (!h || !c->isActiveAndEnabled() || c->isDestroyed()) continue;
        h->OnDrawGizmos();
        ++calls;
    }
    return calls;
}

}  // namespace engine
