#pragma once
// Owns the computer players of a level, starts them together and drives them once per frame
// with the current list of gates.
#include <functional>
#include <memory>
#include <vector>

#include "game/actors/GateSpawner.h"
#include "game/actors/PlayerAi.h"

class PlayerAiManipulator {
  public:
    using GetGateInfo = std::function<std::shared_ptr<GateSpawner::GateInfoList>()>;

    PlayerAiManipulator(GameRule* rule, GetGateInfo getGateInfo);

    // A controller for `data`'s ball, playing as hard as `difficulty` says.
    void GenerateAi(std::shared_ptr<PlayerData> data, PlayerView* view,
                    const OpponentDifficulty& difficulty = {});
    void Start();
    // Fetches the gate list once and hands that same list to every controller, in order.
    void ManualUpdate(float deltaTime);
    void Dispose();

    const std::vector<std::unique_ptr<PlayerAi>>& playerAis() const { return _playerAis; }

  private:
    GameRule* _rule;
    std::vector<std::unique_ptr<PlayerAi>> _playerAis;
    GetGateInfo _getGateInfo;
};
