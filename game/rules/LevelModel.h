#pragma once
// One level's record, authored as data (the keys of the level data are the field names).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Fields.h"
#include "game/rules/OpponentDifficulty.h"
#include "kit/Models/ILevelModel.h"

class LevelModel : public Tessel::Scripts::Models::ILevelModel {
  public:
    static constexpr const char* TemplateDirPath = "LevelViews";

    LevelModel() = default;
    LevelModel(std::string templateName, uint32_t playerCount, bool randomPlaceUser, int32_t seconds)
        : テンプレート名(std::move(templateName)),
          プレイヤー数(playerCount),
          ユーザーランダム配置(randomPlaceUser),
          時間(seconds) {}

    // Resource path of the layout template: "LevelViews/" + template name.
    std::string templatePath() const { return std::string(TemplateDirPath) + "/" + テンプレート名; }
    int playerCount() const { return static_cast<int>(プレイヤー数); }
    bool enableRandomPlaceUser() const { return ユーザーランダム配置; }
    int gameTime() const { return 時間; }
    // How hard the computer opponents play ("difficulty", optional: full strength without it).
    const OpponentDifficulty& difficulty() const { return _difficulty; }
    void SetDifficulty(const OpponentDifficulty& d) { _difficulty = d; }

    // "テンプレート名", "プレイヤー数", "ユーザーランダム配置", "時間", "difficulty".
    static void DescribeFields(engine::FieldList<LevelModel>& fields);

    // The sound range of each field. More players than colours play as six, as the rules would
    // make them; the other faults make the record unplayable.
    static constexpr uint32_t MaxPlayers = 6;
    static constexpr int32_t MaxSeconds = 3600;
    // A layout's name (its path below LevelViews/) is at most this long.
    static constexpr size_t MaxNameBytes = 255;
    struct RangeProblem {
        std::string field;    // the level data key ("difficulty/restScale" inside the section)
        std::string message;  // what is wrong, and what is used instead when the record is kept
        bool kept;            // false: the level cannot be played
    };
    // Checks every field against its range, clamping where the design does.
    std::vector<RangeProblem> CheckRanges();

  private:
    std::string テンプレート名;
    uint32_t プレイヤー数 = 1;
    bool ユーザーランダム配置 = false;
    int32_t 時間 = 60;
    OpponentDifficulty _difficulty;
};
