#pragma once
// The root component of a level layout: the marker objects where gates may appear, where the
// players start, and where the user starts when the level does not place him at random.
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class LevelView : public engine::Component {
    ENGINE_COMPONENT(LevelView)
  public:
    std::vector<engine::Ref<engine::Transform>> _gateSpawnPositions;
    std::vector<engine::Ref<engine::Transform>> _playerSpawnPositions;
    engine::Ref<engine::Transform> _userPlayerSpawnPosition;

    void Initialize() {}
    void ManualUpdate() {}
    void ManualLateUpdate() {}

    // New lists of the markers' world positions at the time of the call, in the layout's order.
    std::vector<engine::Vector3> GetGateSpawnPositions() const;
    std::vector<engine::Vector3> GetPlayerSpawnPositions() const;
    engine::Vector3 GetUserPlayerSpawnPosition() const;
};
