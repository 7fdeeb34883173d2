#pragma once
// Runs the paint-arena executable from the app's tests, and makes a private copy of the
// assets with a level list of short levels (so that whole games stay quick).
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct CommandResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        size_t start = 0;
        while (start < output.size()) {
            size_t nl = output.find('\n', start);
            if (nl == std::string::npos) nl = output.size();
            out.push_back(output.substr(start, nl - start));
            start = nl + 1;
        }
        return out;
    }
};

// Runs a shell command line and keeps what it printed (give it "2>&1" for stderr too).
inline CommandResult RunCommand(const std::string& cmd) {
    CommandResult r;
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// `env` is put before the command ("PA_ASSET_DIR=/tmp/x"); arguments are not quoted.
inline CommandResult RunGame(const std::string& args, const std::string& env = "",
                             const std::string& wrapper = "") {
    return RunCommand(env + " " + wrapper + " " + PA_EXECUTABLE + " " + args + " 2>&1");
}

// A scratch folder with a copy of the real assets whose level list is replaced.
struct ScratchAssets {
    std::filesystem::path dir;
    std::filesystem::path assets;
    explicit ScratchAssets(const std::string& name, const std::string& levelsJson) {
        dir = std::filesystem::temp_directory_path() / ("pa-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        assets = dir / "assets";
        std::filesystem::create_directories(dir);
        std::filesystem::copy(PA_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
        std::ofstream(assets / "levels.json") << levelsJson;
    }
    ~ScratchAssets() { std::filesystem::remove_all(dir); }
    std::string env() const { return "PA_ASSET_DIR=" + assets.string(); }
    std::string path(const std::string& file) const { return (dir / file).string(); }
};

// The lines a game wrote, without the start line (which says how this process ran).
inline std::vector<std::string> GameLines(const CommandResult& r) {
    std::vector<std::string> out;
    for (auto& l : r.lines())
        // The start line and the audio device's line tell how the game ran, not what it did.
        if (l.rfind("paint-arena ", 0) != 0 && l.rfind("[Audio] ", 0) != 0 && !l.empty()) out.push_back(l);
    return out;
}

inline std::vector<std::string> ResultLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.rfind("[Result]", 0) == 0) out.push_back(l);
    return out;
}
