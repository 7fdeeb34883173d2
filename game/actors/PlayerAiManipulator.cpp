/*
 * Creates one PlayerAi per GenerateAi call and passes start, the per-frame step and disposal on to
 * them in creation order.
 */
#include "game/actors/PlayerAiManipulator.h"

PlayerAiManipulator::PlayerAiManipulator(GameRule* rule, GetGateInfo getGateInfo)
    : _rule(rule), _getGateInfo(std::move(getGateInfo)) {}

void PlayerAiManipulator::GenerateAi(std::shared_ptr<PlayerData> data, PlayerView* view,
                                     const OpponentDifficulty& difficulty) {
    _playerAis.push_back(std::make_unique<PlayerAi>(_rule, std::move(data), view, difficulty));
}

void PlayerAiManipulator::Start() {
    for (auto& ai : _playerAis) ai->Start();
}

void PlayerAiManipulator::ManualUpdate(float deltaTime) {
    std::shared_ptr<GateSpawner::GateInfoList> list = _getGateInfo ? _getGateInfo() : nullptr;
    // Used when there is no getter or it returns null, so the controllers still advance through
    // their states; with no gate to aim at, their shots go in random directions.
    static const GateSpawner::GateInfoList empty;
    const GateSpawner::GateInfoList& gates = list ? *list : empty;
    for (auto& ai : _playerAis) ai->ManualUpdate(deltaTime, gates);
}

void PlayerAiManipulator::Dispose() {
    for (auto& ai : _playerAis) ai->Dispose();
    _playerAis.clear();
}
