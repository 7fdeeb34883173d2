#pragma once
// Hands the engine's debug drawing pass to a callback that someone else sets (the presenter
// binds its gizmo drawing to it).
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/DebugDrawPass.h"

class DebugLevelView : public engine::Component, public engine::IDebugDrawHandler {
    ENGINE_COMPONENT(DebugLevelView)
public:
    bool _enabledDebug = true;
    std::function<void()> onDrawGizmos;

    // Runs the callback while _enabledDebug is set; nothing when no callback is set.
    void OnDrawGizmos() override;
};
