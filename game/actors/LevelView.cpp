/*
 * Turns the markers of a level layout into plain world positions. Both spawn lists go through one
 * helper that reads the markers afresh on each call, so a moved marker shows up in the next
 * result. The user's start is a single marker with a fallback.
 */
#include "game/actors/LevelView.h"

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"

void LevelView::DescribeFields(engine::FieldList<LevelView>& f) {
    f.Add("_gateSpawnPositions", &LevelView::_gateSpawnPositions);
    f.Add("_playerSpawnPositions", &LevelView::_playerSpawnPositions);
    f.Add("_userPlayerSpawnPosition", &LevelView::_userPlayerSpawnPosition);
}

namespace {
// Unset markers are dropped, so indices may shift: with the second of four markers unset, three
// positions come back and the third marker's is at index 1.
std::vector<engine::Vector3> PositionsOf(const std::vector<engine::Ref<engine::Transform>>& markers) {
    std::vector<engine::Vector3> out;
    out.reserve(markers.size());
    for (auto& m : markers)
        if (m) out.push_back(m->position());
    return out;
}
}  // namespace

std::vector<engine::Vector3> LevelView::GetGateSpawnPositions() const {
    return PositionsOf(_gateSpawnPositions);
}
std::vector<engine::Vector3> LevelView::GetPlayerSpawnPositions() const {
    return PositionsOf(_playerSpawnPositions);
}

engine::Vector3 LevelView::GetUserPlayerSpawnPosition() const {
    if (_userPlayerSpawnPosition) return _userPlayerSpawnPosition->position();
    // A layout without its user marker is an authoring fault; say so and use the layout's origin.
    engine::Ctx().log.Error("[LevelView] '" + sceneObject().name() + "' has no user start marker");
    return transform().position();
}
