#pragma once
// The end of a completed level on the screen: the "[Result]" lines of the log, the result list
// with the level's number, the user's banner and stars and its territory chart, the win effect
// in the winner's colour for a first place, and the wait for the touch that dismisses the list
// or for the Retry button. The level's figures are handed in; the sequence keeps nothing between levels.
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

    // Shows the final ranking of level number `levelNumber` (`stats` is finished at `playedTime`
    // with it first) and ends when the list has been dismissed: by a touch that began while the
    // list was up, released once the list has been up for its first second, or by Retry.
    engine::StepRoutine CoShow(std::vector<PlayerResultModel> ranking, LevelStats& stats, float playedTime,
                               int levelNumber);
    // The last list shown was left by Retry: the same level is to be played again.
    bool retryChosen() const { return _retry; }

    // The "[Result]" line of a row: "[Result] 1st Name 42%" with " (you)" for the user's.
    static std::string ResultLine(const PlayerResultModel& row);
    static std::string ResultLine(int rank, const std::string& name, int share, bool isUser);

  private:
    ViewController* _vc;
    StepRoutineDelegator _delegator;
    GameSounds* _sounds;
    bool _retry = false;
};
