#include "game/debug/DebugLevelView.h"

#include "engine/scene/ComponentRegistry.h"

void DebugLevelView::DescribeFields(engine::FieldList<DebugLevelView>& f) { f.Add("_enabledDebug", &DebugLevelView::_enabledDebug); }

void DebugLevelView::OnDrawGizmos() {
    if (_enabledDebug && onDrawGizmos) onDrawGizmos();
}
