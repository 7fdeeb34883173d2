#pragma once
// Hands the engine's debug drawing pass to a callback that someone else sets (the presenter
// binds its gizmo drawing to it). The debug views of the level (the paint thumbnail) show
// exactly while the debug level view is on; the debug menu switches it.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/DebugDrawPass.h"
#include "engine/scene/Ref.h"

class DebugLevelView : public engine::Component, public engine::IDebugDrawHandler {
    ENGINE_COMPONENT(DebugLevelView)
  public:
    bool _enabledDebug = true;
    std::function<void()> onDrawGizmos;

    bool enabledDebug() const { return _enabledDebug; }
    // Turns the debug view on or off, showing or hiding the debug views with it.
    void SetEnabledDebug(bool enabled);

    void Start() override;
    // Runs the callback while _enabledDebug is set; nothing when no callback is set.
    void OnDrawGizmos() override;

  private:
    void ApplyToViews();
    std::vector<engine::Ref<engine::SceneObject>> _debugViews;
};
