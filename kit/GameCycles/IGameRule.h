#pragma once
// The rules of a game as the level loop sees them.
#include "kit/Models/ILevelModel.h"

namespace Tessel::Scripts::GameCycles {

class IGameRule {
  public:
    virtual ~IGameRule() = default;

    // Called once, before the presentation's Initialize.
    virtual void Initialize() = 0;
    // Prepares players, values and time; called before each level setup of the presentation.
    virtual void SetupLevel(Models::ILevelModel* model) = 0;
    // The level begins; from now on isPlayingLevel() is true.
    virtual void StartLevel() = 0;
    // The level ends as completed (called by the presentation, never by the loop).
    virtual void CompleteLevel() = 0;
    // The level ends as failed (never called by the loop).
    virtual void FailLevel() = 0;

    virtual bool isPlayingLevel() const = 0;
    virtual bool isCompletedLevel() const = 0;
    virtual bool canPlayNextLevel() const = 0;
    virtual bool isEndGame() const = 0;
};

}  // namespace Tessel::Scripts::GameCycles
