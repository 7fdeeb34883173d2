#pragma once
// The player's progress for one run: where the run starts, the number of the level being
// played, and what a completed level earns (stars, best share, a win). A run that keeps
// progress (a person playing in a window or a browser) reads it from the settings document at
// the start and stores it there as each level's result is shown; any other run (headless,
// seeded, replayed, balancing) neither reads nor writes it, starts at the first level and counts
// its own levels from 1, so that it plays the same whatever is stored.
#include <functional>

#include "game/settings/Progress.h"

class SettingsDocument;

class ProgressKeeper {
  public:
    // `document` null: nothing is read or stored. A damaged stored progress (reported by the
    // document's Load) is replaced by the fresh one at once, the stored text kept aside.
    explicit ProgressKeeper(SettingsDocument* document);

    bool keeps() const { return _document != nullptr; }
    const Progress& progress() const { return _progress; }

    // The record of a list of `levelCount` playable levels the run starts with (the stored next
    // level, wrapped; 0 when nothing is kept).
    int StartRecord(int levelCount);
    // Where the level loop is: asked as a level is set up.
    void SetCurrentRecord(std::function<int()> current) { _currentRecord = std::move(current); }

    // A level is set up: its number (levels played + 1) holds until the next one is set up.
    void BeginLevel();
    int levelNumber() const { return _levelNumber; }
    int record() const { return _record; }

    // The level's result ranking is shown: the user's place and share among `playerCount`
    // players. Stored at once when progress is kept.
    void LevelCompleted(int place, int share, int playerCount);

    // The level whose result was just kept is played again (Retry) under the same number: it
    // keeps its stars and best share, and counts as played (and won) once, by its last try. Stored at once
    // when progress is kept.
    void Retried();

    // Back to a fresh progress (the debug menu), stored at once when progress is kept; the level
    // being played counts as the first.
    void Reset();

  private:
    void Store();

    SettingsDocument* _document;
    Progress _progress;
    std::function<int()> _currentRecord;
    int _levelCount = 1;
    int _record = 0;
    int _levelNumber = 1;
    bool _lastWon = false;  // the result kept last was a win
};
