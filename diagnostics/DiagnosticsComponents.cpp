/*
 * Puts the engine's components and then the two diagnostics components into the one shared
 * registry, so callers of this function get both sets.
 */
#include "diagnostics/DiagnosticsComponents.h"

#include "diagnostics/FpsView.h"
#include "diagnostics/HiddenCommand.h"
#include "engine/EngineComponents.h"
#include "engine/scene/ComponentRegistry.h"

namespace Marlow {

void RegisterDiagnosticsComponents() {
    engine::RegisterEngineComponents();
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<FpsView>("FpsView");
    registry.Register<HiddenCommand>("HiddenCommand");
}

}  // namespace Marlow
