#pragma once
// The command line of paint-arena.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    std::string language;        // --lang: a string table's code, "" for the settings' or system's choice
    bool mute = false;           // no sound this run (the stored sound setting is kept)
    std::string audioOut;        // a WAV file of the run's mix
    int colourBlind = -1;        // --colour-blind: a Theme::ColorBlindMode for this run; -1 as stored
    bool reducedMotion = false;  // --reduced-motion: for this run, whatever is stored
    // Every frame advances the game by 1/60 s, as headless runs do, however fast the window or
    // the browser draws; a seeded autoplay run does so without asking.
    bool fixedStep = false;
    // Designer tools (app/ReplaySession.h, app/Simulation.h).
    std::string recordFile;
    std::string replayFile;
    // With --replay: a replay cut off by a crash plays up to its last whole frame.
    bool replayPartial = false;
    int level = 0;     // 1-based record of the level list to play alone; 0 for the whole list
    int simulate = 0;  // levels of a balancing run
    int jobs = 0;      // processes side by side (0: one per core)
    std::string reportDir = "report";
    int shard = 0, shards = 0;           // --shard K/M: play shard K of M (0/0: the whole run)
    std::vector<std::string> mergeDirs;  // --merge DIR…: join shards' reports into --report
    std::string compareA, compareB;      // --compare DIR_A DIR_B: two content folders side by side
    bool simulateWorker = false;         // internal: a balancing run's worker process
    bool unheard = false;                // internal: nobody hears the run, so its sound is not mixed
    bool operator==(const Options&) const = default;
};

// Parses argv; on a bad argument returns false with a message in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
std::string UsageText();
