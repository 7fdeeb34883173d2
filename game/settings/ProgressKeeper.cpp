/*
 * Carries a Progress through one run and copies it to the settings document after each change, if
 * there is a document. StartRecord comes first, as it sets the level count by which LevelCompleted
 * wraps; BeginLevel then fixes the record and number that the completion is booked under.
 */
#include "game/settings/ProgressKeeper.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "game/rules/ResultGrade.h"
#include "game/settings/SettingsDocument.h"

ProgressKeeper::ProgressKeeper(SettingsDocument* document) : _document(document) {
    if (!_document) return;
    _progress = _document->values().progress;
    if (_document->progressWasDamaged()) Store();
}

int ProgressKeeper::StartRecord(int levelCount) {
    // At least 1, so the remainder is defined for an empty list. A stored 12 with 5 levels starts
    // at record 2.
    _levelCount = std::max(1, levelCount);
    return _progress.nextLevel % _levelCount;
}

void ProgressKeeper::BeginLevel() {
    _record = _currentRecord ? _currentRecord() : 0;
    _levelNumber = _progress.levelNumber();
    if (_document)
        engine::Ctx().log.Info("[Progress] Level " + std::to_string(_levelNumber) + " (record " +
                               std::to_string(_record + 1) + ")");
}

void ProgressKeeper::LevelCompleted(int place, int share, int playerCount) {
    // First place without an opponent is not a win.
    const bool won = playerCount > 1 && place == 1;
    _lastWon = won;
    _progress.Completed(_record, ResultGrade::Of(place, share, playerCount).stars, share, won,
                        (_record + 1) % _levelCount);
    if (_document) engine::Ctx().log.Info("[Progress] Level " + std::to_string(_levelNumber) + " kept");
    Store();
}

void ProgressKeeper::Retried() {
    _progress.Retried(_record, _lastWon);
    // The win has been taken back, so it must not be taken back again.
    _lastWon = false;
    Store();
}

void ProgressKeeper::Reset() {
    _progress = Progress{};
    _levelNumber = 1;
    if (_document) engine::Ctx().log.Info("[Progress] Reset");
    Store();
}

void ProgressKeeper::Store() {
    if (!_document) return;
    _document->values().progress = _progress;
    _document->Save();
}
