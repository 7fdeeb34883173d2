/*
 * Registers the engine's components and then the two ad components, each under a text name that
 * leaves out its C++ namespace.
 */
#include "ads/AdsComponents.h"

#include "ads/AdKicker.h"
#include "ads/AdManager.h"
#include "engine/EngineComponents.h"
#include "engine/scene/ComponentRegistry.h"

namespace Plover {

void RegisterAdsComponents() {
    engine::RegisterEngineComponents();
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<AdManager::AdKicker>("AdKicker");
    registry.Register<AdManager::AdManager>("AdManager");
}

}  // namespace Plover
