#pragma once
// What a level's setup puts into the arena and on the screen, owned by the presenter for the
// level's life: the layout, the balls, their labels, the gate spawner, the computer players and
// the follow camera. The level builder fills it and empties it; the other parts read it.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Guid.h"
#include "engine/scene/Ref.h"
#include "game/actors/GateSpawner.h"
#include "game/actors/PlayerAiManipulator.h"
#include "game/views/CameraTracker.h"

using CameraTracker = Tessel::Scripts::Presentations::CameraTracker;

class LevelView;
class PlayerView;
class PlayerInfoView;

struct LevelActors {
    engine::Ref<LevelView> level;
    engine::Ref<PlayerView> user;
    std::vector<engine::Ref<PlayerView>> enemies;
    std::vector<engine::Ref<PlayerView>> all;  // the user's ball first, then the opponents'
    std::unordered_map<engine::Guid, engine::Ref<PlayerInfoView>> labels;  // by player
    // These three outlive a teardown (stopped and disposed) until the next level replaces them.
    std::unique_ptr<GateSpawner> gateSpawner;
    std::unique_ptr<PlayerAiManipulator> ai;
    std::unique_ptr<CameraTracker> camera;

    // The label of a player, null when he has none.
    PlayerInfoView* Label(const engine::Guid& player) const {
        auto it = labels.find(player);
        return it != labels.end() ? it->second.get() : nullptr;
    }
};
