/*
 * Turns job lines into result lines, one game run at a time. RunSimulationWorker checks a job and
 * hands it to PlayLevel, which builds a new GameApp and watches it through two hooks that share
 * local flags: one decides whether a frame is drawn, the other saves the chart, collects the
 * report and ends the run. Describe gives the report its JSON form. A level that fails still
 * yields a line, with "error" in it, while a malformed job ends the process with code 2.
 */
#include "app/SimulationWorker.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameApp.h"
#include "engine/core/EngineContext.h"
#include "engine/render/RenderSystem.h"
#include "game/scene/IGame.h"

namespace {

using nlohmann::json;

json Describe(const LevelReport& report) {
    json players = json::array();
    for (const auto& p : report.players) {
        // Starting from an object keeps a player with no gates at {} instead of null.
        json gates = json::object();
        for (const auto& [key, count] : p.gates) gates[key] = count;
        players.push_back({{"name", p.name},
                           {"user", p.isUser},
                           {"slot", p.slot},
                           {"spawn", p.spawn},
                           {"place", p.place},
                           {"share", p.share},
                           {"value", p.value},
                           {"gates", gates},
                           {"neutrals", p.neutralsColored},
                           {"color", {p.color[0], p.color[1], p.color[2]}}});
    }
    // Parallel arrays: entry i of "shares" belongs to the moment in entry i of "time".
    json times = json::array(), shares = json::array();
    for (const auto& s : report.timeline) {
        times.push_back(s.time);
        shares.push_back(s.shares);
    }
    return {{"players", players}, {"timeline", {{"time", times}, {"shares", shares}}}};
}

// Plays one level; the JSON holds "error" when it did not come to an end.
json PlayLevel(const Options& base, int level, int record, uint64_t seed, const std::string& chart) {
    Options o = base;
    o.headless = true;
    o.autoplay = true;
    o.levels = 1;
    // The record picks what is played; the level number is only echoed. A job with level 12 and
    // record 3 plays record 3 and reports level 12.
    o.level = record;
    o.seed = seed;
    o.simulate = 0;
    o.simulateWorker = false;
    o.screenshotDir.clear();
    o.recordFile.clear();
    o.replayFile.clear();
    o.benchmark = false;
    o.logLevel = "info";
    o.unheard = true;

    json out = {{"level", level}, {"record", record}, {"seed", seed}};
    bool ended = false, chartDone = chart.empty(), drawing = false;
    double shownAt = -1;
    // Declared after the locals the hooks capture by reference, so it is destroyed before them.
    GameApp app(o);
    GameApp::Hooks hooks;
    hooks.screenWanted = [&](IGame&) {
        // With the result list first seen at 95.0 s, drawing starts on a frame later than 95.3 s
        // and stops once the chart has been tried.
        drawing = !chartDone && shownAt >= 0 && engine::Ctx().time.time - shownAt > 0.3;
        return drawing;
    };
    hooks.afterFrame = [&](IGame& game) {
        auto& ctx = engine::Ctx();
        if (game.resultListShown() && shownAt < 0) shownAt = ctx.time.time;
        if (drawing && !chartDone) {
            // Set before the attempt, so a failed save is not retried; the result then has no
            // "chart" key.
            chartDone = true;
            if (engine::Rect region;
                game.territoryChartArea(region) && ctx.render().SaveScreenshot(chart, &region))
                out["chart"] = chart;
        }
        // Comes after the chart step, since returning false ends the run, and before the time
        // limit, so a report found past 600 s still counts.
        if (!game.levelReports().empty()) {
            ended = true;
            const LevelReport& report = game.levelReports().front();
            json d = Describe(report);
            out["players"] = d["players"];
            out["timeline"] = d["timeline"];
            out["duration"] = report.duration;
            out["finished"] = report.finished;
            out["simulated"] = ctx.time.time;
            out["frames"] = ctx.time.frameCount;
            out["results"] = report.results;
            return false;
        }
        // A level that never ends (its setup keeps failing, say) is given up.
        if (ctx.time.time > 600) {
            out["error"] = "the level did not end within 600 s of game time";
            return false;
        }
        return true;
    };
    app.SetHooks(hooks);
    int code = app.Run();
    // A timeout has already set its own error, which is kept.
    if (!ended && !out.contains("error"))
        out["error"] = "the game stopped with exit code " + std::to_string(code) + " before the level ended";
    return out;
}

}  // namespace

int RunSimulationWorker(const Options& options) {
    std::string line;
    while (std::getline(std::cin, line)) {
        // With exceptions off, bad JSON gives a discarded value; it is no object, so the checks
        // below reject it.
        json job = json::parse(line, nullptr, false);
        auto whole = [&](const char* key, long long lo, long long hi) {
            auto it = job.is_object() ? job.find(key) : job.end();
            return it != job.end() && it->is_number_integer() && it->get<long long>() >= lo &&
                   it->get<long long>() <= hi;
        };
        if (!whole("level", 1, 1LL << 31) || !whole("record", 1, 1LL << 31) ||
            !whole("seed", 0, (1LL << 53) - 1) ||
            (job.contains("chart") &&
             (!job["chart"].is_string() || job["chart"].get<std::string>().empty()))) {
            std::fprintf(stderr, "paint-arena worker: bad job line '%.200s'\n", line.c_str());
            return 2;
        }
        json out = PlayLevel(options, job["level"].get<int>(), job["record"].get<int>(),
                             job["seed"].get<uint64_t>(), job.value("chart", std::string()));
        // Compact output keeps a result on one line, invalid UTF-8 is replaced instead of
        // throwing, and the flush delivers the line before the next job is read.
        std::cout << out.dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
    }
    return 0;
}
