#include "engine/render/GraphicsState.h"

#include "engine/render/RenderTexture.h"

namespace engine {

GraphicsState& GraphicsState::Get() {
    auto* s = Ctx().GetSystem<GraphicsState>();
    return s ? *s : Ctx().AddSystem<GraphicsState>();
}

GraphicsState* GraphicsState::Find() {
    return EngineContext::HasCurrent() ? Ctx().GetSystem<GraphicsState>() : nullptr;
}

GraphicsState::~GraphicsState() {
    active = nullptr;
    temporaryFree.clear();
}

}  // namespace engine
