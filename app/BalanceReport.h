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

#include "game/scene/IGame.h"

struct ReportRun {
    uint64_t seed = 0;
    int levels = 0;  // asked for
    bool interrupted = false;
    int shard = 0, shards = 0;       // a shard's partial report: shard K of M (0 for a whole run)
    std::vector<GameLevel> records;  // the level list
};

// Checks one worker result line (app/SimulationWorker.h) before anything reads it: the level
// (1 … run.levels), its record (1 … records), the seed, and either an "error" text or every
// field of the players, the timeline and the timings with its type and range. False with a
// message naming the level and the field.
bool ValidateWorkerResult(const nlohmann::json& level, const ReportRun& run, std::string& error);

struct ReportTexts {
    std::string csv, json, html;
};
// The report's three files as text. `levels`: one worker result per level, in level order.
// False with a message (and nothing built) when a result is bad or a level comes twice.
bool BuildBalanceReport(const ReportRun& run, const std::vector<nlohmann::json>& levels, ReportTexts& out,
                        std::string& error);
bool WriteBalanceReport(const std::string& dir, const ReportRun& run,
                        const std::vector<nlohmann::json>& levels, std::string& error);

// Writes a file whole or not at all: a fresh temporary beside it (created exclusively, never
// through a link), flushed to disk, then renamed over `path` (a link at `path` is replaced, not
// followed). False with a message naming the file.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);
