/*
 * Binds the record's fields to their data keys and checks the values after reading. CheckRanges
 * both reports and repairs: a clamped field is changed in the record itself, so callers must use
 * the record after the call, and a second call no longer reports that clamp.
 */
#include "game/rules/LevelModel.h"

#include "engine/core/InputBudget.h"

void LevelModel::DescribeFields(engine::FieldList<LevelModel>& fields) {
    // The first argument is the key in the data, so changing it breaks existing level files, while
    // the member can be renamed freely.
    fields.Add("テンプレート名", &LevelModel::テンプレート名);
    fields.Add("プレイヤー数", &LevelModel::プレイヤー数);
    fields.Add("ユーザーランダム配置", &LevelModel::ユーザーランダム配置);
    fields.Add("時間", &LevelModel::時間);
    fields.Add("difficulty", &LevelModel::_difficulty);
}

std::vector<LevelModel::RangeProblem> LevelModel::CheckRanges() {
    std::vector<RangeProblem> out;
    if (テンプレート名.empty())
        out.push_back({"テンプレート名", "no layout is named (the name is empty)", false});
    else if (テンプレート名.size() > MaxNameBytes)
        out.push_back({"テンプレート名",
                       "a layout name longer than " + std::to_string(MaxNameBytes) + " bytes: '" +
                           engine::CutForMessage(テンプレート名) + "'",
                       false});
    // The field is unsigned, so this catches exactly 0.
    if (プレイヤー数 < 1) {
        out.push_back({"プレイヤー数", "0 players: a level needs at least the user (1 to 6)", false});
    } else if (プレイヤー数 > MaxPlayers) {
        // The message is built before the clamp so that it shows the authored number: 9 players
        // are reported as 9 and then become 6.
        out.push_back(
            {"プレイヤー数",
             std::to_string(プレイヤー数) + " players, but there are only 6 colours (1 to 6); 6 are used",
             true});
        プレイヤー数 = MaxPlayers;
    }
    if (時間 < 1)
        out.push_back(
            {"時間", "a time of " + std::to_string(時間) + " s: a level needs at least 1 second (1 to 3600)",
             false});
    else if (時間 > MaxSeconds)
        out.push_back(
            {"時間", "a time of " + std::to_string(時間) + " s is longer than an hour (1 to 3600)", false});
    // A bad difficulty costs only itself: the level plays with that field at full strength.
    for (auto& p : _difficulty.CheckRanges()) out.push_back({"difficulty/" + p.field, p.message, true});
    // An empty list means that nothing was clamped and the level can be played.
    return out;
}
