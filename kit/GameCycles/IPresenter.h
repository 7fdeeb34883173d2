#pragma once
// The presentation of a game as the level loop sees it. Every Co... method returns a step
// routine that the loop awaits to its end.
#include <functional>

#include "engine/loop/StepRoutine.h"
#include "kit/GameCycles/IGameRule.h"
#include "kit/Models/ILevelModel.h"

namespace Tessel::Scripts::GameCycles {

class IPresenter {
  public:
    virtual ~IPresenter() = default;

    // Called once, after the rules' Initialize; the presentation keeps the rules.
    virtual void Initialize(IGameRule* gameRule) = 0;
    // Called once when the game ends.
    virtual void Dispose() = 0;
    // Builds the level. On failure it calls onError and finishes; the loop then disposes of the
    // level and skips it. onError stays valid until the routine has finished.
    virtual engine::StepRoutine CoSetupLevel(Models::ILevelModel* model, std::function<void()> onError) = 0;
    // Tears down what the last setup built; also after a failed setup, so it must cope with a
    // half-built level.
    virtual void DisposeLevel() = 0;
    virtual engine::StepRoutine CoOnStartGame() = 0;
    virtual engine::StepRoutine CoOnStartLevel() = 0;
    virtual engine::StepRoutine CoOnCompleteLevel() = 0;
    virtual engine::StepRoutine CoOnFailLevel() = 0;

    virtual void ManualUpdate(float deltaTime) = 0;
    virtual void ManualFixedUpdate(float fixedDeltaTime) = 0;
    virtual void ManualLateUpdate() = 0;
};

}  // namespace Tessel::Scripts::GameCycles
