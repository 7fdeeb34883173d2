#pragma once
// The level loop: sets up, starts, plays, ends and disposes of one level after another, through
// the rules and the presentation interfaces only, and forwards the frame callbacks to the
// presentation once initialised. The rules and the presentation are not owned: whoever builds
// the loop keeps them alive for as long as the loop and its CoPlay routine run.
#include <memory>
#include <vector>

#include "engine/loop/StepRoutine.h"
#include "kit/GameCycles/IGameRule.h"
#include "kit/GameCycles/IPresenter.h"
#include "kit/Models/ILevelModel.h"

namespace Tessel::Scripts::GameCycles {

class GameCycle {
  public:
    GameCycle(IGameRule* gameRule, IPresenter* presenter,
              std::vector<std::shared_ptr<Models::ILevelModel>> models);

    // Rules first, then the presentation; turns the frame forwards on.
    void Initialize();
    // One run of the level loop. With rules whose isEndGame() stays false it never ends, unless
    // there is nothing to play: an empty list, or a whole pass through the list in which no level
    // could be set up. Then it says so once in the log and ends, and nothingToPlay() turns true.
    engine::StepRoutine CoPlay();
    bool nothingToPlay() const { return _nothingToPlay; }
    // The level the next CoPlay starts with (an index into the list, wrapped); 0 unless set.
    void SetStartLevel(int index) { _startLevel = index; }
    // The index of the level being set up or played.
    int levelIndex() const { return _levelIdx; }

    // Forward the frame loop's callbacks with the current frame / physics time step.
    void ManualUpdate();
    void ManualFixedUpdate();
    void ManualLateUpdate();

    bool initialized() const { return _initialized; }

  private:
    IGameRule* _gameRule;
    IPresenter* _presenter;
    std::vector<std::shared_ptr<Models::ILevelModel>> _models;
    bool _initialized = false;
    bool _nothingToPlay = false;
    int _startLevel = 0;
    int _levelIdx = 0;
};

}  // namespace Tessel::Scripts::GameCycles
