#pragma once
// The end of a completed level on the screen: the "[Result]" lines of the log, the result list
// with its territory chart, the win effect for a first place, and the wait for the touch that
// dismisses the list. The level's figures are handed in; the sequence keeps nothing between levels.
#include <string>
#include <vector>

#include "engine/loop/StepRoutine.h"
#include "game/rules/PlayerResultModel.h"
#include "kit/Utils/StepRoutineDelegator.h"

class ViewController;
class GameSounds;
class LevelStats;

class ResultSequence {
  public:
    using StepRoutineDelegator = Tessel::Scripts::Utils::StepRoutineDelegator;

    ResultSequence(ViewController* vc, StepRoutineDelegator delegator, GameSounds* sounds)
        : _vc(vc), _delegator(delegator), _sounds(sounds) {}

    // Shows the final ranking (`stats` is finished at `playedTime` with it first) and ends when
    // the list has been dismissed: by a touch that began while the list was up, released once the
    // list has been up for its first second.
    engine::StepRoutine CoShow(std::vector<PlayerResultModel> ranking, LevelStats& stats, float playedTime);

    // The "[Result]" line of a row: "[Result] 1st Name 42%" with " (you)" for the user's.
    static std::string ResultLine(const PlayerResultModel& row);
    static std::string ResultLine(int rank, const std::string& name, int share, bool isUser);

  private:
    ViewController* _vc;
    StepRoutineDelegator _delegator;
    GameSounds* _sounds;
};
