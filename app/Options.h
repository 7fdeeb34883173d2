#pragma once
// The command line of paint-arena.
#include <cstdint>
#include <optional>
#include <string>

struct Options {
    bool help = false;
    bool version = false;
    std::optional<uint64_t> seed;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool headless = false;
    int levels = 0;  // 0: for ever
    bool autoplay = false;
    std::string screenshotDir;
    std::string logLevel = "info";
    bool benchmark = false;
    bool mute = false;  // no sound this run (the stored sound setting is kept)
    // Every frame advances the game by 1/60 s, as headless runs do, however fast the window or
    // the browser draws; a seeded autoplay run does so without asking.
    bool fixedStep = false;
    // Designer tools (app/ReplaySession.h, app/Simulation.h).
    std::string recordFile;
    std::string replayFile;
    int level = 0;     // 1-based record of the level list to play alone; 0 for the whole list
    int simulate = 0;  // levels of a balancing run
    int jobs = 0;      // processes side by side (0: one per core)
    std::string reportDir = "report";
    bool simulateWorker = false;  // internal: a balancing run's worker process
};

// Parses argv; on a bad argument returns false with a message in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
std::string UsageText();
