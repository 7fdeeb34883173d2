/*
 * Runs a batch of levels in child processes of the same executable and turns their answers into a
 * report. RunSimulation reads the content, readies the folder, has PlayLevels play the plan and
 * then writes the results. PlayLevels is a single-threaded poll loop: it sends a worker one JSON
 * job line over a pipe, reads one result line back and only then sends the next. LevelSeed,
 * LevelRecord and ChartedLevels depend on the run's numbers alone, so it does not matter which
 * worker or shard plays a level. g_stop links the signal handler to the loop.
 */
#include "app/Simulation.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/BalanceReport.h"
#include "app/SimulationShard.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/Resources.h"
#include "game/scene/GameFactory.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

volatile sig_atomic_t g_stop = 0;  // the signal that asks the run to stop
void OnStopSignal(int signal) {
    g_stop = signal;
}

// One child process and our ends of its two pipes. A descriptor or pid of -1 means there is none,
// level is non-zero only between sending a job and taking its result, and alive decides whether
// PlayLevels polls the worker.
struct Worker {
    int index = 0;  // names its log file
    pid_t pid = -1;
    int jobs = -1;     // we write job lines here
    int results = -1;  // and read result lines here
    std::string buffer;
    int level = 0;  // the level in flight, 0 for none
    bool alive = false;
};

// Starts this executable again as a worker, with stdin and stdout on two pipes and stderr in its
// log. PlayLevels also uses it to refill the slot of a worker that died.
bool Spawn(Worker& w, const Options& o, const std::string& logDir, const std::string& assetDir,
           int threadsPerWorker, std::string& error) {
    // in carries jobs to the worker, out its results. O_CLOEXEC keeps these descriptors out of the
    // other workers: a copy of a write end left open there would stop the reader from seeing end
    // of file. The dup2 actions below make the copies 0 and 1 without that flag, so these survive
    // the exec.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    // A worker started again after a crash goes on in the same log.
    const std::string log = logDir + "/worker-" + std::to_string(w.index + 1) + ".log";
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Their own process group: Ctrl+C in the terminal reaches this process only, which then
    // ends the workers itself.
    posix_spawnattr_setpgroup(&attr, 0);
    // An ignored signal stays ignored across exec, and PlayLevels ignores SIGPIPE while it spawns,
    // so the worker is given the default action back.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
    std::vector<std::string> args = {"paint-arena", "--simulate-worker", "--size", size};
    // argv holds pointers into args, so args must be complete before it is filled and must outlive
    // posix_spawn. env and envp pair up likewise.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Each worker's software renderer gets its share of the cores, unless told otherwise; the
    // asset folder is the plan's.
    std::vector<std::string> env;
    bool threadsSet = false;
    for (char** e = environ; *e; ++e) {
        if (!assetDir.empty() && std::strncmp(*e, "PA_ASSET_DIR=", 13) == 0) continue;
        env.emplace_back(*e);
        threadsSet |= env.back().rfind("LP_NUM_THREADS=", 0) == 0;
    }
    if (!threadsSet) env.push_back("LP_NUM_THREADS=" + std::to_string(threadsPerWorker));
    if (!assetDir.empty()) env.push_back("PA_ASSET_DIR=" + assetDir);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int rc = posix_spawn(&w.pid, "/proc/self/exe", &fa, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    // The child has its own copies of these ends. If we kept out[1] open, read on out[0] would not
    // report end of file after the worker dies.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        error = std::string("cannot start a worker: ") + std::strerror(rc);
        return false;
    }
    w.jobs = in[1];
    w.results = out[0];
    w.alive = true;
    return true;
}

// Closes the pipes and waits for the process, so no zombie is left. The wait has no time limit,
// which is why PlayLevels kills busy workers first at the end of a run. The -1 values make a
// second call do nothing.
void Stop(Worker& w) {
    if (w.jobs >= 0) close(w.jobs);
    if (w.results >= 0) close(w.results);
    w.jobs = w.results = -1;
    if (w.pid > 0) {
        int status = 0;
        waitpid(w.pid, &status, 0);
        w.pid = -1;
    }
    w.alive = false;
}

// Rounds to whole seconds before choosing the form, so 59.6 gives 1m00s and not 60s; 3725 gives
// 1h02m. Negative input counts as 0.
std::string Duration(double seconds) {
    long s = std::lround(std::max(0.0, seconds));
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ldh%02ldm", s / 3600, s / 60 % 60);
    else if (s >= 60)
        std::snprintf(buf, sizeof buf, "%ldm%02lds", s / 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%lds", s);
    return buf;
}

}  // namespace

uint64_t LevelSeed(uint64_t runSeed, int level) {
    // splitmix64 of the run's seed and the level number.
    uint64_t z = runSeed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(level);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the low 53 bits: such a value fits a double exactly, so a JSON reader that stores
    // numbers as doubles does not change it.
    return z & ((1ull << 53) - 1);
}

// Walks the list in a circle: with 12 records level 12 plays record 12 and level 13 record 1. max
// keeps an empty list from dividing by zero.
int LevelRecord(int level, int records) {
    return (level - 1) % std::max(1, records) + 1;
}

// Takes the first level of each of up to six equal stretches: 100 levels give 1, 17, 34, 51, 67
// and 84, and 4 levels give all four. The product is taken in long long because k * levels could
// overflow an int.
std::set<int> ChartedLevels(int levels) {
    std::set<int> charted;
    const int chartCount = std::min(levels, 6);
    for (int k = 0; k < chartCount; ++k)
        charted.insert(1 + static_cast<int>(static_cast<long long>(k) * levels / chartCount));
    return charted;
}

// An empty assetDir means the default root. The engine context lives for this call only; it is
// made current and pointed at the folder before ReadGameLevels, which is given no folder itself.
bool ReadSimulationContent(const std::string& assetDir, uint64_t seed, SimulationContent& out,
                           std::string& error) {
    out.assetDir = assetDir.empty() ? engine::Resources::DefaultAssetRoot() : assetDir;
    if (!HashContent(out.assetDir, out.hash, error)) return false;
    engine::EngineContext ctx(seed);
    ctx.MakeCurrent();
    ctx.resources().SetAssetRoot(out.assetDir);
    if (!ReadGameLevels(out.records, error) || out.records.empty()) {
        if (error.empty()) error = "the level list is empty";
        error = out.assetDir + ": " + error;
        return false;
    }
    return true;
}

// Each worker gets a first job, and from then on a result triggers the next one, so faster workers
// play more levels. The signal handlers and g_stop belong to the whole process, so two calls must
// not overlap; one after the other is fine, as g_stop is cleared at the start.
bool PlayLevels(const Options& options, const PlayPlan& plan, PlayOutcome& out, std::string& error) {
    namespace fs = std::filesystem;
    const int total = static_cast<int>(plan.todo.size());
    out = {};
    // The cores this process may use (taskset, a Slurm or container CPU set), not the machine's.
    int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (sched_getaffinity(0, sizeof usable, &usable) == 0) cores = std::max(1, CPU_COUNT(&usable));
    const int jobs = std::max(1, std::min(total, options.jobs > 0 ? options.jobs : cores));
    // Raster threads of each worker's software renderer: none, it rasterises on its own thread.
    // The workers already keep every core busy, and a raster thread only adds hand-overs: the
    // same report ran 26 % more levels a minute with none than with a share of the cores each on
    // 2 cores, and 3 % more on 15.
    const int threadsPerWorker = 0;
    out.jobs = jobs;
    const std::set<int> charted = ChartedLevels(plan.levels);
    ReportRun check;  // what a result line is checked against
    check.levels = plan.levels;
    check.records.resize(static_cast<size_t>(plan.records));

    g_stop = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    struct sigaction oldInt {
    }, oldTerm{}, oldHup{}, oldPipe{};
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);
    sigaction(SIGHUP, &sa, &oldHup);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    // With SIGPIPE ignored, writing to a worker that has died returns an error that sendNext
    // handles; by default the signal would end this process.
    sigaction(SIGPIPE, &ignore, &oldPipe);

    std::vector<Worker> workers(static_cast<size_t>(jobs));
    const std::string logDir = (fs::path(plan.dir) / "logs").string();
    int started = 0;
    for (int i = 0; i < jobs; ++i) {
        workers[static_cast<size_t>(i)].index = i;
        if (!Spawn(workers[static_cast<size_t>(i)], options, logDir, plan.assetDir, threadsPerWorker, error))
            break;
        ++started;
    }
    if (started == 0) {
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGTERM, &oldTerm, nullptr);
        sigaction(SIGPIPE, &oldPipe, nullptr);
        return false;
    }

    std::vector<json>& done = out.done;
    size_t next = 0;  // into plan.todo
    auto failure = [&](int level, const std::string& what) {
        return json{{"level", level},
                    {"record", LevelRecord(level, plan.records)},
                    {"seed", LevelSeed(plan.seed, level)},
                    {"error", what}};
    };
    auto sendNext = [&](Worker& w) {
        if (next >= plan.todo.size() || g_stop) return;
        const int level = plan.todo[next++];
        // A JSON object per line: a path holds any character a file name may.
        json job = {{"level", level},
                    {"record", LevelRecord(level, plan.records)},
                    {"seed", LevelSeed(plan.seed, level)}};
        if (charted.count(level))
            job["chart"] =
                (fs::path(plan.dir) / "charts" / ("level-" + std::to_string(level) + ".png")).string();
        std::string line = job.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
        if (write(w.jobs, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            --next;  // it goes to another worker
            Stop(w);
            return;
        }
        w.level = level;
    };
    for (auto& w : workers)
        if (w.alive) sendNext(w);

    const auto start = Clock::now();
    auto lastReport = start - std::chrono::seconds(10);
    const bool tty = isatty(2);
    // On a terminal each result rewrites one line; elsewhere a new line comes at most every 5
    // seconds unless forced. With 30 of 100 levels done in 15 s the rate is 2 per second, so 70 /
    // 2 = 35 s are left.
    auto progress = [&](bool force) {
        auto now = Clock::now();
        if (!force && !tty && now - lastReport < std::chrono::seconds(5)) return;
        lastReport = now;
        double wall = std::chrono::duration<double>(now - start).count();
        int n = static_cast<int>(done.size());
        double rate = wall > 0 ? n / wall : 0;
        std::string left = rate > 0 ? Duration((total - n) / rate) : "?";
        std::fprintf(stderr, "%s%s: %d/%d levels, %.2f levels/s, %.0fx real time, about %s left%s",
                     tty ? "\r" : "", plan.label.c_str(), n, total, rate,
                     wall > 0 ? out.simulated / wall : 0.0, left.c_str(), tty ? "   " : "\n");
    };
    // Turns one line from w into one entry of done, whatever the line held: text that is not JSON,
    // a result that fails the check or one for another level becomes a failure of the level in
    // flight. Clearing w.level at the end lets the worker be given new work.
    auto take = [&](Worker& w, json result) {
        std::string bad;
        if (result.is_discarded())
            result = failure(w.level, "the worker wrote an unreadable result");
        else if (!ValidateWorkerResult(result, check, bad) || result["level"].get<int>() != w.level)
            result =
                failure(w.level, "the worker wrote a bad result: " + (bad.empty() ? "another level" : bad));
        if (result.contains("chart"))  // kept relative to the report folder
            result["chart"] = "charts/" + fs::path(result["chart"].get<std::string>()).filename().string();
        if (result.contains("error")) ++out.failed;
        out.simulated += result.value("simulated", 0.0);
        done.push_back(std::move(result));
        w.level = 0;
    };

    while (!g_stop && static_cast<int>(done.size()) < total) {
        // Built anew each round because workers stop and are replaced. owners[i] belongs to
        // fds[i]; the pointers hold because the workers vector is not resized.
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (auto& w : workers)
            if (w.alive) {
                fds.push_back({w.results, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) {
            std::fprintf(stderr, "\npaint-arena: every worker has stopped (see %s/logs)\n", plan.dir.c_str());
            break;
        }
        // A signal that arrives just before poll starts does not interrupt it, so the one-second
        // limit bounds the time until g_stop is looked at again.
        int n = poll(fds.data(), fds.size(), 1000);
        if (n < 0 && errno == EINTR) continue;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[i];
            char buf[65536];
            ssize_t got = read(w.results, buf, sizeof buf);
            if (got <= 0) {
                // The worker ended: its level in flight is reported as failed.
                const bool midLevel = w.level != 0;
                if (midLevel) {
                    done.push_back(
                        failure(w.level, "the worker process ended during the level (see logs/worker-" +
                                             std::to_string(w.index + 1) + ".log)"));
                    ++out.failed;
                }
                w.level = 0;
                Stop(w);
                // A worker lost in the middle of a level is replaced, so the run keeps its pace.
                if (midLevel && !g_stop && next < plan.todo.size() &&
                    Spawn(w, options, logDir, plan.assetDir, threadsPerWorker, error))
                    sendNext(w);
                continue;
            }
            w.buffer.append(buf, static_cast<size_t>(got));
            size_t nl;
            while ((nl = w.buffer.find('\n')) != std::string::npos) {
                std::string line = w.buffer.substr(0, nl);
                w.buffer.erase(0, nl + 1);
                if (w.level == 0) continue;  // nothing asked: not a result
                take(w, json::parse(line, nullptr, false));
                progress(false);
                sendNext(w);
            }
        }
    }
    out.stopSignal = static_cast<int>(g_stop);
    // A signal that came after the last result changes nothing: the run is complete and is
    // reported as such.
    const bool interrupted = out.stopSignal != 0 && static_cast<int>(done.size()) < total;
    if (!interrupted) out.stopSignal = 0;
    for (auto& w : workers) {
        // Stop waits for the process, so a worker still playing is killed first. After an
        // interruption all that remain are killed; otherwise idle ones get to end by themselves
        // once their job pipe closes.
        if (w.pid > 0 && (interrupted || w.level)) kill(w.pid, SIGKILL);
        Stop(w);
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    progress(true);
    if (tty) std::fprintf(stderr, "\n");
    out.wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(done.begin(), done.end(),
              [](const json& a, const json& b) { return a.value("level", 0) < b.value("level", 0); });
    return true;
}

// Returns 1 for an error or a failed level, and 128 plus the signal number when interrupted, for
// example 130 for SIGINT.
int RunSimulation(const Options& options) {
    const uint64_t seed = options.seed ? *options.seed : (std::random_device{}() & ((1ull << 53) - 1));
    const int levels = options.simulate;
    const int shard = options.shards > 0 ? options.shard : 1, shards = std::max(1, options.shards);

    SimulationContent content;
    std::string error;
    // The content is read before the report folder is prepared, so a broken level list does not
    // cost the charts and logs of an earlier report.
    if (!ReadSimulationContent("", seed, content, error)) {
        std::fprintf(stderr, "paint-arena: %s\n", error.c_str());
        return 1;
    }
    const std::string dir = options.reportDir;
    if (!PrepareReportFolder(dir, error)) {
        std::fprintf(stderr, "paint-arena: --report: %s\n", error.c_str());
        return 1;
    }

    PlayPlan plan;
    plan.seed = seed;
    plan.levels = levels;
    plan.todo = ShardLevels(levels, shard, shards);
    plan.dir = dir;
    plan.records = static_cast<int>(content.records.size());
    if (shards > 1)
        std::fprintf(stderr, "simulate: shard %d/%d: %zu of %d levels, seed %llu, report in %s\n", shard,
                     shards, plan.todo.size(), levels, static_cast<unsigned long long>(seed), dir.c_str());
    else
        std::fprintf(stderr, "simulate: %d levels, seed %llu, report in %s\n", levels,
                     static_cast<unsigned long long>(seed), dir.c_str());
    PlayOutcome outcome;
    if (!PlayLevels(options, plan, outcome, error)) {
        std::fprintf(stderr, "paint-arena: %s\n", error.c_str());
        return 1;
    }
    const bool interrupted = outcome.stopSignal != 0;

    ShardResults results;
    results.version = PA_VERSION;
    results.seed = seed;
    results.levels = levels;
    results.shard = shard;
    results.shards = shards;
    results.interrupted = interrupted;
    results.content = content.hash;
    results.records = content.records;
    results.results = outcome.done;
    ReportRun run;
    run.seed = seed;
    run.levels = levels;
    run.interrupted = interrupted;
    run.shard = shard;
    run.shards = shards;
    run.records = content.records;
    if (!WriteShardResults(dir, results, error) || !WriteBalanceReport(dir, run, outcome.done, error)) {
        std::fprintf(stderr, "paint-arena: %s\n", error.c_str());
        return 1;
    }
    const double wall = outcome.wall;
    const size_t n = outcome.done.size();
    std::printf(
        "simulate: %zu of %zu levels in %.1f s (%d failed): %.1f levels per minute, %.1f simulated seconds "
        "per wall second, %d processes\n",
        n, plan.todo.size(), wall, outcome.failed, wall > 0 ? n * 60.0 / wall : 0.0,
        wall > 0 ? outcome.simulated / wall : 0.0, outcome.jobs);
    std::printf("simulate: report in %s (report.csv, report.json, index.html)\n", dir.c_str());
    if (shards > 1)
        std::printf("simulate: shard %d/%d; join all %d with paint-arena --merge DIR... --report OUT\n",
                    shard, shards, shards);
    std::printf(
        "simulate: play level L of this run again alone: paint-arena --headless --levels 1 --level RECORD "
        "--seed SEED, with RECORD and SEED from its row (level 1: --level 1 --seed %llu)\n",
        static_cast<unsigned long long>(LevelSeed(seed, 1)));
    if (interrupted) {
        std::printf("simulate: interrupted; the report holds the levels that were done\n");
        return 128 + outcome.stopSignal;
    }
    return outcome.failed > 0 ? 1 : 0;
}
