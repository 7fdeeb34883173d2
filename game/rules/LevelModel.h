#pragma once
// One level's record, authored as data (the keys of the level data are the field names).
#include <cstdint>
#include <string>

#include "engine/scene/Fields.h"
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

    // "テンプレート名", "プレイヤー数", "ユーザーランダム配置", "時間".
    static void DescribeFields(engine::FieldList<LevelModel>& fields);

private:
    std::string テンプレート名;
    uint32_t プレイヤー数 = 1;
    bool ユーザーランダム配置 = false;
    int32_t 時間 = 60;
};
