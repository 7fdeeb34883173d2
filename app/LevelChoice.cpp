/*
 * Loads the level list and either copies out its playable records or hands the game a list with
 * just the one asked for.
 */
#include "app/LevelChoice.h"

#include <memory>
#include <vector>

#include "engine/core/EngineContext.h"
#include "game/rules/LevelList.h"
#include "game/rules/LevelModel.h"
#include "game/scene/GameScene.h"

// Read as the game reads it: record by record, a bad record reported and left out.
bool ReadLevelRecords(std::vector<LevelModel>& records, std::string& error) {
    records.clear();
    for (auto& level : LevelList::Load(engine::Ctx().resources(), "levels")) records.push_back(*level);
    if (records.empty()) error = "the level list has no level that can be played";
    return !records.empty();
}

bool ChooseLevel(GameScene& game, int record, std::string& error) {
    std::vector<size_t> indexes;
    auto levels = LevelList::Load(engine::Ctx().resources(), "levels", &indexes);
    // indexes holds each level's place in the full list, counted from 0. If the second of three
    // records is bad, it holds 0 and 2, so record 3 matches and record 2 is an error.
    for (size_t i = 0; i < levels.size(); ++i)
        if (indexes[i] + 1 == static_cast<size_t>(record)) {
            game.OverrideLevelModels({levels[i]});
            return true;
        }
    error = "--level " + std::to_string(record) + ": the level list has no playable record " +
            std::to_string(record);
    return false;
}
