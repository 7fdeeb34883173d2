#pragma once
// The report of a balancing run, written into one folder:
//   report.csv   one row per level and player
//   report.json  the same rows, plus each level's result lines and territory timeline
//   index.html   the designer's summary: per level record the spread of the winner's share,
//                how often each start position wins, the share by final value, levels where
//                nobody passes 10 % and records that one player always wins, and the
//                territory charts of a few levels (charts/level-N.png)
// The files depend only on the levels' outcomes: the same seed gives the same report.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/rules/LevelModel.h"

struct ReportRun {
    uint64_t seed = 0;
    int levels = 0;  // asked for
    bool interrupted = false;
    std::vector<LevelModel> records;  // the level list
};

// `levels`: one worker result per level, in level order (app/SimulationWorker.h).
bool WriteBalanceReport(const std::string& dir, const ReportRun& run,
                        const std::vector<nlohmann::json>& levels, std::string& error);
