#pragma once
// Shards of a balancing run and the report folder they share with whole runs.
//
// Shard K of M (--simulate N --shard K/M) plays levels K, K + M, K + 2M, … ≤ N of the whole run,
// each with the record and the seed it has there (LevelSeed(seed, i)). Every run, a whole one
// being shard 1/1, leaves results.json in its report folder: the game version, the seed, N, K
// and M, the content fingerprint, the level list, every level's worker result, a checksum over
// them and one over each chart picture. --merge DIR… --report OUT joins the results of all M
// shards and writes the report one whole run would have written, byte for byte; a shard that is
// missing, comes twice, is damaged or belongs to another run is refused by name and nothing is
// written.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ContentHash.h"
#include "app/Options.h"
#include "game/scene/IGame.h"

// The level numbers of shard `shard` of `shards` in a run of `levels`, ascending.
std::vector<int> ShardLevels(int levels, int shard, int shards);

// Makes `dir` ready for a report: a new folder, an empty one, or a report folder an earlier run
// of paint-arena left (its own chart pictures and worker logs are removed, nothing else). Any
// other folder with something in it is refused, and so is a link in place of charts/ or logs/.
// `subfolders`: make charts/ and logs/ (an A/B comparison's own folder has none).
bool PrepareReportFolder(const std::string& dir, std::string& error, bool subfolders = true);

struct ShardResults {
    std::string version;  // of the game that played it
    uint64_t seed = 0;
    int levels = 0;  // N of the whole run
    int shard = 1, shards = 1;
    bool interrupted = false;
    ContentHash content;
    std::vector<GameLevel> records;
    std::vector<nlohmann::json> results;  // in level order
};
// results.json in `dir`, the chart pictures' checksums taken from dir/charts.
bool WriteShardResults(const std::string& dir, const ShardResults& shard, std::string& error);
// Reads and checks dir/results.json and the charts it names. False with a message naming `dir`.
bool ReadShardResults(const std::string& dir, ShardResults& out, std::string& error);

// --merge DIR… --report OUT.
int RunMerge(const Options& options);
