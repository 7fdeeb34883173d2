#include "app/Simulation.h"

#include <fcntl.h>
#include <poll.h>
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
#include "app/LevelChoice.h"
#include "engine/core/EngineContext.h"
#include "game/rules/LevelModel.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

volatile sig_atomic_t g_stop = 0;
void OnStopSignal(int) {
    g_stop = 1;
}

struct Worker {
    int index = 0;  // names its log file
    pid_t pid = -1;
    int jobs = -1;     // we write job lines here
    int results = -1;  // and read result lines here
    std::string buffer;
    int level = 0;  // the level in flight, 0 for none
    bool alive = false;
};

// Raster threads of each worker's software renderer: none, it rasterises on its own thread. The
// workers already keep every core busy, and a raster thread only adds hand-overs: the same
// --simulate report ran 26 % more levels a minute with none than with a share of the cores each
// on 2 cores, and 3 % more on 15.
constexpr int kWorkerRasterThreads = 0;

bool Spawn(Worker& w, const Options& o, const std::string& logDir, std::string& error) {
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
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Their own process group: Ctrl+C in the terminal reaches this process only, which then
    // ends the workers itself.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
    std::vector<std::string> args = {"paint-arena", "--simulate-worker", "--size", size};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The workers' raster threads, unless told otherwise.
    std::vector<std::string> env;
    bool threadsSet = false;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
        threadsSet |= env.back().rfind("LP_NUM_THREADS=", 0) == 0;
    }
    if (!threadsSet) env.push_back("LP_NUM_THREADS=" + std::to_string(kWorkerRasterThreads));
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int rc = posix_spawn(&w.pid, "/proc/self/exe", &fa, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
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
    return z & ((1ull << 53) - 1);
}

int RunSimulation(const Options& options) {
    const uint64_t seed = options.seed ? *options.seed : (std::random_device{}() & ((1ull << 53) - 1));
    const int levels = options.simulate;

    std::vector<LevelModel> records;
    {
        engine::EngineContext ctx(seed);
        ctx.MakeCurrent();
        std::string error;
        if (!ReadLevelRecords(records, error) || records.empty()) {
            std::fprintf(stderr, "paint-arena: %s\n",
                         error.empty() ? "the level list is empty" : error.c_str());
            return 1;
        }
    }

    namespace fs = std::filesystem;
    const std::string dir = options.reportDir;
    std::error_code ec;
    fs::remove_all(fs::path(dir) / "logs", ec);
    fs::create_directories(fs::path(dir) / "charts", ec);
    fs::create_directories(fs::path(dir) / "logs", ec);
    if (ec || !fs::is_directory(dir)) {
        std::fprintf(stderr, "paint-arena: cannot make the report folder %s\n", dir.c_str());
        return 1;
    }

    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int jobs = std::min(levels, options.jobs > 0 ? options.jobs : cores);
    // A few levels spread over the run get their territory chart as a picture.
    std::vector<int> charted;
    const int chartCount = std::min(levels, 6);
    for (int k = 0; k < chartCount; ++k)
        charted.push_back(1 + static_cast<int>(static_cast<long long>(k) * levels / chartCount));

    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    struct sigaction oldInt {
    }, oldTerm{}, oldPipe{};
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &oldPipe);

    std::fprintf(stderr, "simulate: %d levels, seed %llu, %d processes, report in %s\n", levels,
                 static_cast<unsigned long long>(seed), jobs, dir.c_str());
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    std::string error;
    const std::string logDir = (fs::path(dir) / "logs").string();
    for (int i = 0; i < jobs; ++i) {
        workers[static_cast<size_t>(i)].index = i;
        if (!Spawn(workers[static_cast<size_t>(i)], options, logDir, error)) {
            std::fprintf(stderr, "paint-arena: %s\n", error.c_str());
            g_stop = 1;
            break;
        }
    }

    std::vector<json> done;
    int next = 1;
    auto sendNext = [&](Worker& w) {
        if (next > levels || g_stop) return;
        const int level = next++;
        const int record = (level - 1) % static_cast<int>(records.size()) + 1;
        std::string chart = "-";
        if (std::find(charted.begin(), charted.end(), level) != charted.end())
            chart = (fs::path(dir) / "charts" / ("level-" + std::to_string(level) + ".png")).string();
        std::string line = std::to_string(level) + " " + std::to_string(record) + " " +
                           std::to_string(LevelSeed(seed, level)) + " " + chart + "\n";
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
    double simulated = 0;
    int failed = 0;
    auto progress = [&](bool force) {
        auto now = Clock::now();
        if (!force && !tty && now - lastReport < std::chrono::seconds(5)) return;
        lastReport = now;
        double wall = std::chrono::duration<double>(now - start).count();
        int n = static_cast<int>(done.size());
        double rate = wall > 0 ? n / wall : 0;
        std::string left = rate > 0 ? Duration((levels - n) / rate) : "?";
        std::fprintf(stderr, "%ssimulate: %d/%d levels, %.2f levels/s, %.0fx real time, about %s left%s",
                     tty ? "\r" : "", n, levels, rate, wall > 0 ? simulated / wall : 0.0, left.c_str(),
                     tty ? "   " : "\n");
    };

    while (!g_stop && static_cast<int>(done.size()) < levels) {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (auto& w : workers)
            if (w.alive) {
                fds.push_back({w.results, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) {
            std::fprintf(stderr, "\npaint-arena: every worker has stopped (see %s/logs)\n", dir.c_str());
            break;
        }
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
                    done.push_back({{"level", w.level},
                                    {"record", (w.level - 1) % static_cast<int>(records.size()) + 1},
                                    {"seed", LevelSeed(seed, w.level)},
                                    {"error", "the worker process ended during the level (see logs/worker-" +
                                                  std::to_string(w.index + 1) + ".log)"}});
                    ++failed;
                }
                w.level = 0;
                Stop(w);
                // A worker lost in the middle of a level is replaced, so the run keeps its pace.
                if (midLevel && !g_stop && next <= levels && Spawn(w, options, logDir, error)) sendNext(w);
                continue;
            }
            w.buffer.append(buf, static_cast<size_t>(got));
            size_t nl;
            while ((nl = w.buffer.find('\n')) != std::string::npos) {
                std::string line = w.buffer.substr(0, nl);
                w.buffer.erase(0, nl + 1);
                json result = json::parse(line, nullptr, false);
                if (result.is_discarded() || !result.is_object()) {
                    result = {{"level", w.level}, {"error", "the worker wrote an unreadable result"}};
                }
                if (result.contains("error")) ++failed;
                simulated += result.value("simulated", 0.0);
                done.push_back(std::move(result));
                w.level = 0;
                progress(false);
                sendNext(w);
            }
        }
    }
    const bool interrupted = g_stop != 0 && static_cast<int>(done.size()) < levels;
    for (auto& w : workers) {
        if (w.pid > 0 && (interrupted || w.level)) kill(w.pid, SIGKILL);
        Stop(w);
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    progress(true);
    if (tty) std::fprintf(stderr, "\n");

    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(done.begin(), done.end(),
              [](const json& a, const json& b) { return a.value("level", 0) < b.value("level", 0); });
    ReportRun run;
    run.seed = seed;
    run.levels = levels;
    run.interrupted = interrupted;
    run.records = records;
    if (!WriteBalanceReport(dir, run, done, error)) {
        std::fprintf(stderr, "paint-arena: %s\n", error.c_str());
        return 1;
    }
    std::printf(
        "simulate: %zu of %d levels in %.1f s (%d failed): %.1f levels per minute, %.1f simulated seconds "
        "per "
        "wall second, %d processes\n",
        done.size(), levels, wall, failed, wall > 0 ? done.size() * 60.0 / wall : 0.0,
        wall > 0 ? simulated / wall : 0.0, jobs);
    std::printf("simulate: report in %s (report.csv, report.json, index.html)\n", dir.c_str());
    std::printf(
        "simulate: play level L of this run again alone: paint-arena --headless --levels 1 --level RECORD "
        "--seed SEED, with RECORD and SEED from its row (level 1: --level 1 --seed %llu)\n",
        static_cast<unsigned long long>(LevelSeed(seed, 1)));
    if (interrupted) {
        std::printf("simulate: interrupted; the report holds the levels that were done\n");
        return 130;
    }
    return failed > 0 ? 1 : 0;
}
