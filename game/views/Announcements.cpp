/*
 * Builds sentences from the string table and hands them to the screen reader when announcements
 * are wanted. The calls share one flag: ResultList raises it, UserRank stays silent while it is
 * up, and LevelStart lowers it, so each level has to begin with LevelStart for ranks to be told
 * again.
 */
#include "game/views/Announcements.h"

#include <algorithm>

#include "engine/platform/ScreenReader.h"
#include "game/rules/GameData.h"
#include "game/views/ResultPlayerInfoView.h"

namespace Announcements {

namespace {
// Once the result list is told, the ranking's last reorder adds nothing until the next level.
bool g_resultTold = false;
}  // namespace

void LevelStart(int levelNumber) {
    // Cleared before the check, so that it is right even if announcements get switched on during
    // the level.
    g_resultTold = false;
    if (!engine::AnnouncementsWanted()) return;
    engine::Announce(
        GameData::Current().strings().Format("announce.level", {{"n", std::to_string(levelNumber)}}));
}

void UserRank(int rank) {
    if (g_resultTold || !engine::AnnouncementsWanted()) return;
    engine::Announce(GameData::Current().strings().Format(
        "announce.rank", {{"rank", ResultPlayerInfoView::ToRankText(rank)}}));
}

void ResultList(const std::vector<PlayerResultModel>& rows) {
    if (!engine::AnnouncementsWanted() || rows.empty()) return;
    // Raised only when a list is really told; empty rows leave rank announcements on.
    g_resultTold = true;
    const StringTable& strings = GameData::Current().strings();
    std::vector<const PlayerResultModel*> order;
    for (const auto& r : rows) order.push_back(&r);
    // Sorts pointers, so the caller's rows keep their order. Equal ranks stay in input order.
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
