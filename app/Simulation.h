#pragma once
// Balancing runs (--simulate N): N levels played headless, every ball by the computer, in
// --jobs worker processes side by side (each process has its own engine context and GL
// device). Level i (1 … N) plays record ((i − 1) mod records) + 1 of the level list with a seed
// derived from --seed and i, so that any level can be played again alone. The report goes to
// --report DIR (app/BalanceReport.h). Ctrl+C stops the workers and writes what is done.
// --shard K/M plays only the levels of shard K (app/SimulationShard.h); --compare plays the same
// levels on two content folders (app/SimulationCompare.h).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/ContentHash.h"
#include "app/Options.h"
#include "game/scene/IGame.h"

// The seed of level `level` (1-based) of a run seeded with `runSeed`: below 2^53, like --seed.
uint64_t LevelSeed(uint64_t runSeed, int level);
// The record (1-based) that level `level` plays from a list of `records`.
int LevelRecord(int level, int records);
// The levels of an N-level run whose territory chart is kept as a picture: six spread over it.
std::set<int> ChartedLevels(int levels);

// What a run plays on: the level list and the fingerprint of an asset folder.
struct SimulationContent {
    std::string assetDir;
    std::vector<GameLevel> records;
    ContentHash hash;
};
bool ReadSimulationContent(const std::string& assetDir, uint64_t seed, SimulationContent& out,
                           std::string& error);

struct PlayPlan {
    uint64_t seed = 0;
    int levels = 0;         // N of the whole run
    std::vector<int> todo;  // the level numbers to play, ascending
    std::string dir;        // the report folder: charts/ and logs/ go there
    std::string assetDir;   // given to the workers as PA_ASSET_DIR
    int records = 1;        // of the level list
    std::string label = "simulate";
};
struct PlayOutcome {
    std::vector<nlohmann::json> done;  // one checked result per level, in level order
    int failed = 0;
    int stopSignal = 0;  // the signal that stopped the run before it was done, or 0
    double simulated = 0, wall = 0;
    int jobs = 0;
};
// Plays the plan's levels in worker processes. A bad result line from a worker becomes that
// level's failure. False only when no worker could be started.
bool PlayLevels(const Options& options, const PlayPlan& plan, PlayOutcome& out, std::string& error);

int RunSimulation(const Options& options);
