#pragma once
#include "game/presentation/StateHash.h"

// What the app may ask of the running game, and nothing more: the app decides when to take a
// screenshot, when to stop and how fast to pace a window from these answers alone, without
// knowing the game's views. GameScene answers them.
#include <string>

class IGameStatus {
  public:
    virtual ~IGameStatus() = default;
    // A result list is on the screen.
    virtual bool resultListShown() const = 0;
    // A level is being played (set up and not yet over).
    virtual bool isPlayingLevel() const = 0;
    // Levels that have ended since the game started.
    virtual int levelsEnded() const = 0;
    // The frame rate the game asks a window to keep; 0 or less: as fast as it can.
    virtual int targetFrameRate() const = 0;
    // The level loop found nothing it could play and has stopped; the screen says so.
    virtual bool nothingToPlay() const = 0;
    // Why a settings change of this run could not be stored ("" when all were): the run then
    // ends with an error.
    virtual std::string settingsNotStored() const = 0;
    // The latest fingerprint of the game's state (count 0 until the first ranking).
    virtual StateCheck stateCheck() const = 0;
};
