#include "app/LevelChoice.h"

#include <memory>
#include <vector>

#include "engine/scene/DataLoader.h"
#include "game/rules/LevelModel.h"
#include "game/scene/GameScene.h"

bool ReadLevelRecords(std::vector<LevelModel>& records, std::string& error) {
    engine::DataError why;
    if (!engine::DataLoader::LoadRecords<LevelModel>("levels", records, &why)) {
        error = "the level list could not be read: " + why.ToString();
        return false;
    }
    return true;
}

bool ChooseLevel(GameScene& game, int record, std::string& error) {
    std::vector<LevelModel> records;
    if (!ReadLevelRecords(records, error)) return false;
    if (record < 1 || record > static_cast<int>(records.size())) {
        error = "--level " + std::to_string(record) + ": the level list has " +
                std::to_string(records.size()) + " records";
        return false;
    }
    game.OverrideLevelModels({std::make_shared<LevelModel>(records[static_cast<size_t>(record - 1)])});
    return true;
}
