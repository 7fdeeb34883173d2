#pragma once
// A computer opponent: over and over it waits a moment, picks a direction (mostly towards the
// nearest addition or multiplication gate), pulls its ball back away from it for a random time
// and length, and releases it with a force proportional to the pull. A level's difficulty can
// make it rest longer, aim at gates less often and less closely, and pull less hard; its defaults
// are full strength, with the same draws from the shared generator.
#include <memory>

#include "engine/core/Guid.h"
#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"
#include "game/actors/GateSpawner.h"
#include "game/actors/PlayerView.h"
#include "game/rules/GameRule.h"
#include "game/rules/OpponentDifficulty.h"
#include "game/rules/PlayerData.h"

class PlayerAi {
  public:
    enum class State { None = 0, ReadyDrag = 1, StartDrag = 2, HoldDrag = 3, EndDrag = 4 };

    PlayerAi(GameRule* rule, std::shared_ptr<PlayerData> playerData, PlayerView* playerView,
             const OpponentDifficulty& difficulty = {});

    void Start();
    void Stop() { _state = State::None; }
    // One step of the state machine; one state acts per call.
    void ManualUpdate(float deltaTime, const GateSpawner::GateInfoList& gateInfoList);
    void Dispose() {}

    // The wait after a pull of this length (at full strength): 0.7 to 2 s after a short pull
    // (below 8); after a long one the same with chance 4/10, else 2 to 4.5 s.
    static float NextDragInterval(float dragLength);

    engine::Guid playerGuid() const { return _data ? _data->guid() : engine::Guid{}; }

    State state() const { return _state; }
    float dragInterval() const { return _dragInterval; }
    float dragDuration() const { return _dragDuration; }
    float dragTime() const { return _dragTime; }
    engine::Vector3 dragDirection() const { return _dragDirection; }
    float dragLength() const { return _dragLength; }
    float power() const { return _power; }
    const OpponentDifficulty& difficulty() const { return _difficulty; }

  private:
    // A unit vector: towards the nearest wanted gate most of the time, otherwise random.
    engine::Vector3 CalcDirection(const GateSpawner::GateInfoList& gateInfos);
    engine::Vector3 RandomDirection();

    [[maybe_unused]] GameRule* _rule;
    std::shared_ptr<PlayerData> _data;
    engine::Ref<PlayerView> _view;
    float _dragInterval = 0;
    State _state = State::None;
    float _dragDuration = 0;
    float _dragTime = 0;
    engine::Vector3 _dragDirection;
    float _dragLength = 0;
    float _power = 0;
    OpponentDifficulty _difficulty;
    float _fullLength = 0;  // the pull as drawn, before the difficulty's scale
};
