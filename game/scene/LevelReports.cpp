/*
 * Turns the figures a LevelStats has gathered into a LevelReport that holds its own rows. Players
 * and timeline samples are copied in the order the stats give them, while the result lines are
 * added only for a finished level and follow the places.
 */
#include "game/scene/LevelReports.h"

#include <algorithm>

#include "game/presentation/LevelStats.h"
#include "game/presentation/ResultSequence.h"
#include "game/rules/GameData.h"

LevelReport MakeLevelReport(const LevelStats& stats) {
    LevelReport out;
    for (const LevelPlayerStats& p : stats.players()) {
        LevelReport::Player row;
        row.name = p.name;
        row.isUser = p.isUser;
        row.slot = p.slot;
        row.spawn = p.spawn;
        row.place = p.place;
        row.share = p.share;
        row.value = p.value;
        // One entry per row of the current operations table, in table order, so the players of a
        // report share the same gate keys.
        for (const OperationInfo& op : GameData::Current().operations().rows())
            row.gates.emplace_back(op.reportKey, p.gatesTaken(op.operation));
        row.neutralsColored = p.neutralsColored;
        row.color[0] = p.color.r;
        row.color[1] = p.color.g;
        row.color[2] = p.color.b;
        out.players.push_back(std::move(row));
    }
    for (const TerritorySample& s : stats.timeline()) out.timeline.push_back({s.time, s.shares});
    out.duration = stats.duration();
    out.finished = stats.finished();
    // The result list, best first, as the result sequence logged it.
    if (out.finished) {
        // The pointers lead into out.players, which must not grow from here on. Equal places keep
        // the order of the rows.
        std::vector<const LevelReport::Player*> ranked;
        for (const auto& p : out.players) ranked.push_back(&p);
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto* a, const auto* b) { return a->place < b->place; });
        for (const auto* p : ranked)
            out.results.push_back(ResultSequence::ResultLine(p->place, p->name, p->share, p->isUser));
    }
    return out;
}
