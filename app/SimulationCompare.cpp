/*
 * Plays one run twice, on content folder A and then on B, and sets the two side by side. Both
 * folders are read and checked before any report folder is touched. Each side then goes through
 * PlayLevels and gets a report of its own in a/ or b/, and the two CompareSide values filled on
 * the way feed the comparison in the parent folder. A stop signal during A carries over: B is not
 * played, but its empty report is still written.
 */
#include "app/SimulationCompare.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "app/BalanceReport.h"
#include "app/BalanceReportCompare.h"
#include "app/Simulation.h"
#include "app/SimulationShard.h"

int RunCompare(const Options& options) {
    namespace fs = std::filesystem;
    // One seed serves both sides, so level i has the same level seed on each. Its record follows
    // from each list's own length: with 10 records in A and 12 in B, level 11 plays record 1 on A
    // and record 11 on B.
    const uint64_t seed = options.seed ? *options.seed : (std::random_device{}() & ((1ull << 53) - 1));
    const int levels = options.simulate;
    const std::string dir = options.reportDir;
    std::string error;
    SimulationContent content[2];
    const std::string folders[2] = {options.compareA, options.compareB};
    for (int i = 0; i < 2; ++i) {
        std::error_code ec;
        if (!fs::is_directory(folders[i], ec)) {
            std::fprintf(stderr, "paint-arena: --compare: %s is not a folder\n", folders[i].c_str());
            return 1;
        }
        // The workers get the folder by its full path: they may start elsewhere.
        if (!ReadSimulationContent(fs::absolute(folders[i]).lexically_normal().string(), seed, content[i],
                                   error)) {
            std::fprintf(stderr, "paint-arena: --compare: %s\n", error.c_str());
            return 1;
        }
    }
    const std::string sub[2] = {(fs::path(dir) / "a").string(), (fs::path(dir) / "b").string()};
    // The parent goes first, and without charts/ and logs/ of its own: with a/ already made in it,
    // a new folder would no longer be empty and would be turned down.
    if (!PrepareReportFolder(dir, error, false) || !PrepareReportFolder(sub[0], error) ||
        !PrepareReportFolder(sub[1], error)) {
        std::fprintf(stderr, "paint-arena: --report: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "simulate: %d levels on A (%s) and on B (%s), seed %llu, report in %s\n", levels,
                 folders[0].c_str(), folders[1].c_str(), static_cast<unsigned long long>(seed), dir.c_str());
    CompareSide sides[2];
    int stopSignal = 0, failed = 0;
    for (int i = 0; i < 2; ++i) {
        PlayPlan plan;
        plan.seed = seed;
        plan.levels = levels;
        plan.todo = ShardLevels(levels, 1, 1);
        plan.dir = sub[i];
        plan.assetDir = content[i].assetDir;
        plan.records = static_cast<int>(content[i].records.size());
        plan.label = i ? "simulate B" : "simulate A";
        PlayOutcome outcome;
        if (stopSignal == 0) {
            if (!PlayLevels(options, plan, outcome, error)) {
                std::fprintf(stderr, "paint-arena: %s\n", error.c_str());
                return 1;
            }
            stopSignal = outcome.stopSignal;
            failed += outcome.failed;
            std::printf("simulate: %s: %zu of %d levels in %.1f s (%d failed): %.1f levels per minute\n",
                        i ? "B" : "A", outcome.done.size(), levels, outcome.wall, outcome.failed,
                        outcome.wall > 0 ? outcome.done.size() * 60.0 / outcome.wall : 0.0);
        }
        CompareSide& side = sides[i];
        side.name = folders[i];
        side.content = HashToHex(content[i].hash.total);
        side.run.seed = seed;
        side.run.levels = levels;
        // Counted rather than taken from the signal, so a side cut short because its workers all
        // stopped is marked too.
        side.run.interrupted = static_cast<int>(outcome.done.size()) < levels;
        side.run.records = content[i].records;
        side.levels = outcome.done;
        ShardResults results;
        results.version = PA_VERSION;
        results.seed = seed;
        results.levels = levels;
        results.interrupted = side.run.interrupted;
        results.content = content[i].hash;
        results.records = content[i].records;
        results.results = outcome.done;
        if (!WriteShardResults(sub[i], results, error) ||
            !WriteBalanceReport(sub[i], side.run, side.levels, error)) {
            std::fprintf(stderr, "paint-arena: %s\n", error.c_str());
            return 1;
        }
    }
    if (!WriteCompareReport(dir, sides[0], sides[1], error)) {
        std::fprintf(stderr, "paint-arena: %s\n", error.c_str());
        return 1;
    }
    std::printf(
        "simulate: comparison in %s (index.html, compare.csv, compare.json; each side in a/ and b/)\n",
        dir.c_str());
    // The exit code of an interrupted run takes precedence over failed levels: 143 after SIGTERM,
    // whatever failed holds.
    if (stopSignal) {
        std::printf("simulate: interrupted; the report holds the levels that were done\n");
        return 128 + stopSignal;
    }
    return failed > 0 ? 1 : 0;
}
