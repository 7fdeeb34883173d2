/*
 * Finds the current context's rendering state for callers that may outlive it, and drops pooled
 * render textures on destruction.
 */
#include "engine/render/GraphicsState.h"

#include "engine/render/RenderTexture.h"

namespace engine {

GraphicsState* GraphicsState::Find() {
    return EngineContext::HasCurrent() && Ctx().hasSystems() ? &Ctx().graphics() : nullptr;
}

GraphicsState::~GraphicsState() {
    active = nullptr;
    temporaryFree.clear();
}

}  // namespace engine
