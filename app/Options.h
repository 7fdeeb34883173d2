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
};

// Parses argv; on a bad argument returns false with a message in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
std::string UsageText();
