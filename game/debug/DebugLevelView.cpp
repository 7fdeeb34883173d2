/*
 * Keeps a list of debug objects active or inactive to match one flag, which also gates the drawing
 * callback.
 */
#include "game/debug/DebugLevelView.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

void DebugLevelView::DescribeFields(engine::FieldList<DebugLevelView>& f) {
    f.Add("_enabledDebug", &DebugLevelView::_enabledDebug).Add("_debugViews", &DebugLevelView::_debugViews);
}

void DebugLevelView::SetEnabledDebug(bool enabled) {
    _enabledDebug = enabled;
    ApplyToViews();
}

// Applies the flag as loaded, so the objects match it before anyone calls SetEnabledDebug.
void DebugLevelView::Start() {
    ApplyToViews();
}

void DebugLevelView::ApplyToViews() {
    for (auto& view : _debugViews)
        if (engine::SceneObject* o = view.get()) o->SetActive(_enabledDebug);
}

void DebugLevelView::OnDrawGizmos() {
    if (_enabledDebug && onDrawGizmos) onDrawGizmos();
}
