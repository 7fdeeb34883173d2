// The command line and the replay's text as the real executable reads them: each bad value is
// refused with exit code 2 and a message saying what is wrong, before anything is played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppRun.h"
#include "app/ReplayFile.h"

namespace fs = std::filesystem;

namespace {

// A well-formed replay of two frames (its content is not this build's: the text is refused
// before that is compared).
std::string ReplayText() {
    ReplayHeader h;
    h.game = "0.1.0";
    h.seed = 5;
    h.content.files = {{"levels.json", 0x1234}};
    h.content.total = CombineContentHash(h.content.files);
    const fs::path file = fs::temp_directory_path() / ("pa-cmdline-" + std::to_string(::getpid()) + ".txt");
    ReplayWriter w;
    std::string error;
    EXPECT_TRUE(w.Open(file.string(), h, error)) << error;
    EXPECT_TRUE(w.WriteFrame({1.0f / 60.0f, 0.02, {{ReplayEvent::Kind::Down, -1, 0.5, 0.5}}}, error))
        << error;
    EXPECT_TRUE(w.WriteFrame({1.0f / 60.0f, 0.04, {}}, error)) << error;
    EXPECT_TRUE(w.Close(error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(file);
    return text.str();
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

}  // namespace

TEST(CommandLine, BadValuesAreRefusedWithExitCode2AndAClearMessage) {
    const fs::path dir = fs::temp_directory_path() / ("pa-cmdline-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string env = "PA_SECRET_FILE= XDG_CONFIG_HOME='" + dir.string() + "'";
    const std::string good = ReplayText();
    const std::string seedLine = "seed 5\n";
    ASSERT_NE(good.find(seedLine), std::string::npos) << good;
    auto replayFile = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    struct Case {
        std::string args;
        std::string message;  // must appear in the output
    };
    const std::string seedMessage =
        "--seed takes a whole number from 0 to 9007199254740991 in digits alone (no sign, no spaces)";
    const std::vector<Case> cases = {
        {"--seed ' 5'", seedMessage},
        {"--seed '5 '", seedMessage},
        {"--seed +5", seedMessage},
        {"--seed -0", seedMessage},
        {"--seed -5", seedMessage},
        {"--seed 0x10", seedMessage},
        {"--levels +2", "--levels takes a whole number of at least 1"},
        {"--size ' 540x960'", "--size takes WxH"},
        {"--size 540x+960", "--size takes WxH"},
        {"--jobs -0", "--jobs takes a number of processes from 1 to 1024"},
        {"--replay --version",
         "--replay needs a file or folder name, but the next argument is the option --version (write "
         "./--version for a file of that name)"},
        {"--record --help",
         "--record needs a file or folder name, but the next argument is the option --help"},
        {"--simulate 2 --report -h",
         "--report needs a file or folder name, but the next argument is the option -h"},
        {"--replay " + replayFile("crlf.txt", Replace(good, "\n", "\r\n")),
         "crlf.txt: line 1 at byte offset 20: the line ends with \"\\r\\n\" (CRLF line endings); a replay's "
         "lines end with \"\\n\" alone"},
        {"--replay " + replayFile("cr.txt", Replace(good, "game 0.1.0", "game 0.1\r.0")),
         "cr.txt: line 2 at byte offset 29: a carriage return (\"\\r\") inside the line"},
        {"--replay " + replayFile("seed-twice.txt", Replace(good, seedLine, seedLine + "seed 6\n")),
         "seed-twice.txt: line 4 (byte offset 39): a second \"seed\" line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // A value taken by mistake would start a game: one short level, cut off if it runs on.
        CommandResult r = RunGame("--headless --levels 1 " + c.args, env, "timeout 60");
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Start Level"), std::string::npos) << r.output;
    }
    // A file whose name starts with a dash is still reachable by its path.
    const std::string dashed = replayFile("--version", Replace(good, "\n", "\r\n"));
    CommandResult r = RunGame("--headless --levels 1 --replay " + dashed, env, "timeout 60");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("CRLF line endings"), std::string::npos) << r.output;
    fs::remove_all(dir);
}
