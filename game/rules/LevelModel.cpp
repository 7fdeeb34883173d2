#include "game/rules/LevelModel.h"

void LevelModel::DescribeFields(engine::FieldList<LevelModel>& fields) {
    fields.Add("テンプレート名", &LevelModel::テンプレート名);
    fields.Add("プレイヤー数", &LevelModel::プレイヤー数);
    fields.Add("ユーザーランダム配置", &LevelModel::ユーザーランダム配置);
    fields.Add("時間", &LevelModel::時間);
}
