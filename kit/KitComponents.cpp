/*
 * Enters the engine's components and then the kit's own into the shared registry, each under a
 * text name.
 */
#include "kit/KitComponents.h"

#include "engine/EngineComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "kit/Debugs/MotionChecker.h"
#include "kit/Views/CollisionHandler.h"
#include "kit/Views/FxView.h"
#include "kit/Views/TriggerHandler.h"
#include "kit/Views/Ui/ButtonView.h"
#include "kit/Views/Ui/FadeView.h"
#include "kit/Views/Ui/RaycastTarget2D.h"
#include "kit/Views/Ui/ScreenInput.h"
#include "kit/Views/Ui/ScreenInputPoller.h"
#include "kit/Views/Ui/TextView.h"
#include "kit/Views/UvScroller.h"

namespace Tessel::Scripts {

void RegisterKitComponents() {
    // Comes first, so that the engine's components are registered before the kit's.
    engine::RegisterEngineComponents();
    auto& registry = engine::ComponentRegistry::Instance();
    // The names carry no namespace: Views::Ui::TextView is entered as plain TextView. The string
    // is written separately from the type, so renaming a class does not change its registered
    // name. A new component needs both its include above and a line here.
    registry.Register<Debugs::MotionChecker>("MotionChecker");
    registry.Register<Views::CollisionHandler>("CollisionHandler");
    registry.Register<Views::FxView>("FxView");
    registry.Register<Views::TriggerHandler>("TriggerHandler");
    registry.Register<Views::Ui::ButtonView>("ButtonView");
    registry.Register<Views::Ui::FadeView>("FadeView");
    registry.Register<Views::Ui::RaycastTarget2D>("RaycastTarget2D");
    registry.Register<Views::Ui::ScreenInput>("ScreenInput");
    registry.Register<Views::Ui::ScreenInputPoller>("ScreenInputPoller");
    registry.Register<Views::Ui::TextView>("TextView");
    registry.Register<Views::UvScroller>("UvScroller");
}

}  // namespace Tessel::Scripts
