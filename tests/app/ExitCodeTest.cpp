// Exit codes and signals, end to end: every write the real game binary cannot make shows in its
// exit code with a message; a run stopped by a signal still closes its replay; and a recording
// killed at any moment leaves a replay that plays up to its last whole frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppRun.h"
#include "app/ReplayFile.h"

namespace fs = std::filesystem;

namespace {

// Short levels, so that a few seconds hold several levels and their result lists.
const char* kQuickLevels = R"([
  {"テンプレート名": "Arena01", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 2},
  {"テンプレート名": "Arena02", "プレイヤー数": 2, "ユーザーランダム配置": false, "時間": 1}
])";

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `command` in sh with the game as $GAME; stdout and stderr together.
CommandResult Shell(const ScratchAssets& assets, const std::string& command) {
    std::string cmd = assets.env() + " PA_SECRET_FILE= XDG_CONFIG_HOME=" + assets.path("config") +
                      " GAME=" PA_EXECUTABLE " timeout 120 sh -c '" + command + "' 2>&1";
    return RunCommand(cmd);
}

// Starts the game with its output (stdout and stderr) going to `out`.
pid_t Spawn(const ScratchAssets& assets, const std::vector<std::string>& args, const fs::path& out) {
    std::vector<std::string> all = {PA_EXECUTABLE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"PA_ASSET_DIR=" + assets.assets.string(),
                                    "PA_SECRET_FILE=", "XDG_CONFIG_HOME=" + assets.path("config"),
                                    "PATH=/usr/bin:/bin"};
    // The sanitizers' settings (leak suppressions among them) reach the game as they reach this test.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    posix_spawn(&pid, PA_EXECUTABLE, &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Waits (up to a minute) until `file` holds `text`.
bool WaitFor(const fs::path& file, const std::string& text) {
    for (int i = 0; i < 1200; ++i) {
        if (ReadText(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The game's exit code, or 1000 + the signal that ended it. A game still running two minutes on
// (a signal it did not act on) is killed and fails the case, rather than hold the run for ever.
int WaitExit(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 2400; ++i) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status)     ? WEXITSTATUS(status)
                   : WIFSIGNALED(status) ? 1000 + WTERMSIG(status)
                                         : -1;
        if (ended != 0) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the game was still running two minutes on and was killed";
    return -3;
}

bool Has(const CommandResult& r, const std::string& text) {
    return r.output.find(text) != std::string::npos;
}

}  // namespace

TEST(ExitCodes, EveryWriteThatFailsShowsInTheExitCodeWithAMessage) {
    ScratchAssets assets("exitcodes", kQuickLevels);
    const std::string replay = assets.path("cut.replay");
    std::ofstream(assets.path("a-file")) << "x";
    // A file size limit makes writes fail part way (EFBIG); the signal it raises is ignored, as
    // a full disk raises none.
    const std::string limited = "trap \"\" XFSZ; ulimit -f 12; ";
    const std::string run = "$GAME --headless --seed 2 --levels 3";
    struct Case {
        const char* name;
        std::string command;
        int exitCode;
        std::vector<std::string> messages;
    } cases[] = {
        {"a replay that fills its file size limit part way",
         limited + run + " --record " + replay,
         1,
         {"paint-arena: cannot write the replay " + replay + ": File too large"}},
        {"that replay, read whole, is refused naming the flag",
         "$GAME --headless --replay " + replay,
         2,
         {"truncated at byte offset", "(--replay-partial plays the whole frames)"}},
        {"that replay plays up to its last whole frame when asked",
         "$GAME --headless --replay " + replay + " --replay-partial",
         0,
         {"paint-arena: the replay " + replay + " is cut off at byte offset", "whole frames"}},
        {"a replay onto a full device",
         run + " --record /dev/full",
         2,
         {"paint-arena: cannot write the replay /dev/full: No space left on device"}},
        {"a screenshot folder below a file",
         run + " --screenshot " + assets.path("a-file/shots"),
         2,
         {"The screenshot folder " + assets.path("a-file/shots") + " cannot be written"}},
        {"screenshots larger than the file size limit",
         limited + "$GAME --headless --seed 2 --levels 2 --screenshot " + assets.path("shots"),
         1,
         {"cannot write the screenshot " + assets.path("shots") + "/play-000.png: File too large",
          "paint-arena: 3 screenshots could not be written to " + assets.path("shots")}},
        {"a balancing report larger than the file size limit",
         "trap \"\" XFSZ; ulimit -f 4; $GAME --simulate 2 --jobs 2 --seed 1 --report " +
             assets.path("report"),
         1,
         {"paint-arena: cannot write " + assets.path("report") + "/", ": File too large"}},
        {"the help onto a full device",
         "$GAME --help > /dev/full",
         1,
         {"paint-arena: the output could not be written: No space left on device"}},
        {"the benchmark summary onto a full device",
         run + " --benchmark > /dev/full",
         1,
         {"paint-arena: the output could not be written"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandResult r = Shell(assets, c.command);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        for (const auto& m : c.messages) EXPECT_TRUE(Has(r, m)) << "expected: " << m << "\n" << r.output;
    }
}

TEST(ExitCodes, ASignalStopsARunWithItsCodeItsSummaryAndAWholeReplay) {
    ScratchAssets assets("signals", kQuickLevels);
    struct Case {
        int signal;
        int exitCode;
    } cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}, {SIGPIPE, 141}};
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        const fs::path out = assets.path("out.txt"), replay = assets.path("signal.replay");
        pid_t pid =
            Spawn(assets, {"--headless", "--seed", "3", "--benchmark", "--record", replay.string()}, out);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitFor(out, "[Presenter] Start Level")) << ReadText(out);
        kill(pid, c.signal);
        EXPECT_EQ(WaitExit(pid), c.exitCode) << ReadText(out);
        EXPECT_NE(ReadText(out).find("benchmark: work time"), std::string::npos) << ReadText(out);
        // The replay was closed: it reads whole and plays back.
        Replay read;
        std::string error;
        EXPECT_TRUE(ReadReplay(replay.string(), read, error)) << error;
        EXPECT_GT(read.frames.size(), 0u);
        CommandResult played = Shell(assets, "$GAME --headless --replay " + replay.string());
        EXPECT_EQ(played.exitCode, 0) << played.output;
    }
    // The reader of the output goes away: the next write raises SIGPIPE, and the run stops as
    // for the signal sent by hand.
    const std::string replay = assets.path("pipe.replay");
    CommandResult r = Shell(assets, "($GAME --headless --seed 3 --record " + replay + " 2>&1; echo $? > " +
                                        assets.path("rc") + ") | head -n 3 > /dev/null");
    EXPECT_EQ(ReadText(assets.path("rc")), "141\n") << r.output;
    Replay read;
    std::string error;
    EXPECT_TRUE(ReadReplay(replay, read, error)) << error;
}

TEST(ExitCodes, ASimulationStoppedByASignalExitsWithThatSignalsCode) {
    ScratchAssets assets("simulate-signal", kQuickLevels);
    for (auto [signal, code] : {std::pair{SIGTERM, 143}, {SIGHUP, 129}}) {
        SCOPED_TRACE(strsignal(signal));
        const fs::path out = assets.path("out.txt"), report = assets.path("report-" + std::to_string(signal));
        pid_t pid = Spawn(
            assets, {"--simulate", "500", "--jobs", "2", "--seed", "4", "--report", report.string()}, out);
        ASSERT_GT(pid, 0);
        // Once the first worker has started a level.
        ASSERT_TRUE(WaitFor(report / "logs" / "worker-1.log", "paint-arena ")) << ReadText(out);
        kill(pid, signal);
        EXPECT_EQ(WaitExit(pid), code) << ReadText(out);
        EXPECT_NE(ReadText(out).find("simulate: interrupted"), std::string::npos) << ReadText(out);
    }
}

TEST(ExitCodes, ARecordingKilledAtAnyMomentPlaysUpToItsLastWholeFrame) {
    ScratchAssets assets("kill-record", kQuickLevels);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("moments drawn from seed " + std::to_string(seed));
    for (int round = 0; round < 6; ++round) {
        const int waitMs = std::uniform_int_distribution<int>(0, 2500)(random);
        SCOPED_TRACE("killed " + std::to_string(waitMs) + " ms after the header");
        const fs::path out = assets.path("record.txt"), replay = assets.path("killed.replay");
        fs::remove(replay);
        pid_t pid = Spawn(
            assets, {"--headless", "--seed", std::to_string(10 + round), "--record", replay.string()}, out);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitFor(replay, "\nframes\n")) << ReadText(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        kill(pid, SIGKILL);
        EXPECT_EQ(WaitExit(pid), 1000 + SIGKILL);

        CommandResult played =
            Shell(assets, "$GAME --headless --replay " + replay.string() + " --replay-partial");
        EXPECT_EQ(played.exitCode, 0) << played.output;
        EXPECT_TRUE(Has(played, "is cut off at byte offset")) << played.output;
        // What the replay plays is what the recording did, line for line, up to where it stops.
        CommandResult recorded;
        recorded.output = ReadText(out);
        const auto playedLines = GameLines(played), recordedLines = GameLines(recorded);
        std::vector<std::string> playedGame;
        for (const auto& l : playedLines)
            if (l.rfind("paint-arena: the replay ", 0) != 0) playedGame.push_back(l);
        ASSERT_LE(playedGame.size(), recordedLines.size()) << played.output << "\n---\n" << recorded.output;
        EXPECT_TRUE(std::equal(playedGame.begin(), playedGame.end(), recordedLines.begin()))
            << played.output << "\n---\n"
            << recorded.output;
    }
}
