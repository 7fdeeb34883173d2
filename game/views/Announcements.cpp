#include "game/views/Announcements.h"

#include <algorithm>

#include "engine/platform/ScreenReader.h"
#include "game/rules/GameData.h"
#include "game/views/ResultPlayerInfoView.h"

namespace Announcements {

void LevelStart(int levelNumber) {
    if (!engine::AnnouncementsWanted()) return;
    engine::Announce(
        GameData::Current().strings().Format("announce.level", {{"n", std::to_string(levelNumber)}}));
}

void UserRank(int rank) {
    if (!engine::AnnouncementsWanted()) return;
    engine::Announce(GameData::Current().strings().Format(
        "announce.rank", {{"rank", ResultPlayerInfoView::ToRankText(rank)}}));
}

void ResultList(const std::vector<PlayerResultModel>& rows) {
    if (!engine::AnnouncementsWanted() || rows.empty()) return;
    const StringTable& strings = GameData::Current().strings();
    std::vector<const PlayerResultModel*> order;
    for (const auto& r : rows) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->rank < b->rank; });
    std::string list;
    for (const PlayerResultModel* r : order) {
        if (!list.empty()) list += strings.Get("announce.rowSeparator");
        list +=
            strings.Format("announce.resultRow",
                           {{"rank", ResultPlayerInfoView::ToRankText(r->rank)},
                            {"name", r->displayName},
                            {"share", strings.Format("share.percent", {{"n", std::to_string(r->value)}})}});
    }
    engine::Announce(strings.Format("announce.result", {{"rows", list}}));
}

}  // namespace Announcements
