/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks argv
 * once from left to right and writes each accepted setting straight into the caller's Options,
 * whose initial values stand for the settings that were not given. Two small lambdas fetch the
 * value after an option and advance the shared index, and numbers go through ParseWhole, which
 * refuses spaces and trailing text. Rules that tie options together run after the walk, so the
 * order on the command line does not matter to them. The first problem ends the parse with a
 * message.
 */
#include "app/Options.h"

#include "app/ParseNumber.h"
#include "engine/core/InputBudget.h"
#include "game/scene/GameFactory.h"

// The defaults quoted here (540x960, info, report) repeat the initial values in Options and have
// to change together with them. --simulate-worker is not listed because it is internal to
// balancing runs.
std::string UsageText() {
    return "Usage: paint-arena [options]\n"
           "\n"
           "A casual arena game: drag to pull your ball back, release to fling it, paint the ground.\n"
           "\n"
           "Options:\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "  --seed N           seed every random draw (a seeded headless run repeats exactly)\n"
           "  --size WxH         window or headless surface size in pixels (default 540x960)\n"
           "  --fullscreen       open the window full screen\n"
           "  --headless         run without a window (implies --autoplay)\n"
           "  --levels N         stop after N levels (default: play for ever)\n"
           "  --autoplay         the computer plays your ball and dismisses each result list\n"
           "  --screenshot DIR   write PNGs of the play field every few seconds and of each result list\n"
           "  --log LEVEL        info, error or none (default info)\n"
           "  --benchmark        print speed, work time and frame interval percentiles, cost per level\n"
           "                     and memory at the end\n"
           "  --level K          play only record K of the level list (1 = the first)\n"
           "  --record FILE      write a replay of the game as it is played\n"
           "  --replay FILE      play a replay back (in a window, or headless with --headless)\n"
           "  --replay-partial   with --replay: a replay cut off by a crash plays its whole frames\n"
           "  --simulate N       balancing run: N levels headless, every ball played by the computer\n"
           "  --jobs J           processes side by side for --simulate (default: one per core)\n"
           "  --report DIR       where --simulate or --merge writes its report (default report)\n"
           "  --shard K/M        with --simulate and --seed: play only shard K of M of the run\n"
           "  --merge DIR...     join the shards' reports into one, written to --report\n"
           "  --compare A B      with --simulate: play the same levels on content folders A and B\n"
           "                     and write a report that sets them side by side\n"
           "  --mute             no sound for this run\n"
           "  --lang CODE        show the game in en, ja or es (default: the settings', else the system's)\n"
           "  --colour-blind MODE  off, red-green or blue-yellow for this run (colours and patterns)\n"
           "  --reduced-motion   no shake, hit stop or springs and less confetti, for this run\n"
           "  --audio-out FILE   write the run's sound (effects and music) to FILE as a 16-bit WAV\n"
           "  --fixedstep        every frame is 1/60 s of game time, however fast the screen draws\n"
           "                     (so a seeded run plays as it does headless; on with --seed and "
           "--autoplay)\n";
}

// On false, `o` keeps whatever was stored before the problem was found, so use it only after true.
// A repeated option overwrites its earlier value, except --merge, whose folders add up. The form
// `return error = ..., false` relies on the comma operator: it assigns the message, then returns
// false.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps `i` onto the value, so the loop carries on behind it. The text itself is not
        // judged: in "--levels --mute" the word "--mute" is taken as the level count, and
        // ParseWhole then refuses it.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // A file or folder name; what follows must not be the next option ("--replay --version").
        auto pathValue = [&](std::string& out) {
            if (!value(out)) return false;
            // An empty name passes here, having no first character to test; a branch that must
            // have a name checks for that itself.
            if (!out.empty() && out[0] == '-')
                return error = a + " needs a file or folder name, but the next argument is the option " +
                               out + " (write ./" + out + " for a file of that name)",
                       false;
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // The same range as the seed line of a replay header, so a seed accepted here can be
            // read back from a recording. Nothing below 0 gets through, which keeps the cast to
            // unsigned exact.
            if (!ParseWhole(v, 0, 9007199254740991LL, n))
                return error =
                           "--seed takes a whole number from 0 to 9007199254740991 in digits alone (no sign, "
                           "no spaces)",
                       false;
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long long w = 0, h = 0;
            // For "540x960" the 'x' is at index 3, giving "540" and "960". "540x" leaves an empty
            // height, which ParseWhole refuses. Both sides are parsed into locals first, so a bad
            // height does not leave a new width behind in `o`.
            if (x == std::string::npos || !ParseWhole(v.substr(0, x), 64, 8192, w) ||
                !ParseWhole(v.substr(x + 1), 64, 8192, h))
                return error = "--size takes WxH, each from 64 to 8192 (e.g. 540x960)", false;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--levels") {
            if (!value(v)) return false;
            // 0 is refused because Options uses it for "play for ever". The upper bound keeps the
            // cast to int exact.
            if (!ParseWhole(v, 1, 1000000, n))
                return error = "--levels takes a whole number of at least 1", false;
            o.levels = static_cast<int>(n);
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--screenshot") {
            if (!pathValue(o.screenshotDir)) return false;
        } else if (a == "--log") {
            if (!value(v)) return false;
            if (v != "info" && v != "error" && v != "none")
                return error = "--log takes info, error or none", false;
            o.logLevel = v;
        } else if (a == "--benchmark") {
            o.benchmark = true;
        } else if (a == "--level") {
            if (!value(v)) return false;
            if (!ParseWhole(v, 1, 1000000, n))
                return error = "--level takes a record number of at least 1", false;
            o.level = static_cast<int>(n);
        } else if (a == "--record" || a == "--replay" || a == "--report" || a == "--audio-out") {
            // The last arm stands for --audio-out without testing for it, so an option added to
            // the condition above needs its own arm here, or its value lands in audioOut.
            std::string& target = a == "--record"   ? o.recordFile
                                  : a == "--replay" ? o.replayFile
                                  : a == "--report" ? o.reportDir
                                                    : o.audioOut;
            if (!pathValue(target)) return false;
            if (target.empty()) return error = a + " needs a file or folder name", false;
        } else if (a == "--replay-partial") {
            o.replayPartial = true;
        } else if (a == "--simulate") {
            if (!value(v)) return false;
            // The checks after the loop recognise a balancing run by simulate > 0, so a count of 0
            // must not get in.
            if (!ParseWhole(v, 1, 10000000, n))
                return error = "--simulate takes a number of levels of at least 1", false;
            o.simulate = static_cast<int>(n);
        } else if (a == "--jobs") {
            if (!value(v)) return false;
            if (!ParseWhole(v, 1, 1024, n))
                return error = "--jobs takes a number of processes from 1 to 1024", false;
            o.jobs = static_cast<int>(n);
        } else if (a == "--shard") {
            if (!value(v)) return false;
            size_t slash = v.find('/');
            long long k = 0, m = 0;
            // M is parsed first because it is the upper bound for K: "3/8" reads m = 8, then
            // accepts k = 3 from 1 to 8, while "9/8" fails on K.
            if (slash == std::string::npos || !ParseWhole(v.substr(slash + 1), 1, 100000, m) ||
                !ParseWhole(v.substr(0, slash), 1, m, k))
                return error = "--shard takes K/M with 1 <= K <= M <= 100000 (e.g. 3/8)", false;
            o.shard = static_cast<int>(k);
            o.shards = static_cast<int>(m);
        } else if (a == "--merge") {
            // Takes folders until an argument starts with two dashes: "--merge a b --report out"
            // collects a and b and leaves --report to the outer loop. A name with a single leading
            // dash counts as a folder here, unlike in pathValue.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
                o.mergeDirs.emplace_back(argv[++i]);
                if (o.mergeDirs.back().empty()) return error = "--merge takes folder names", false;
            }
            if (o.mergeDirs.empty()) return error = "--merge needs the shards' report folders", false;
        } else if (a == "--compare") {
            // The left side of || runs first, so the first argument becomes folder A and the
            // second folder B. With just one argument left, the second call reports the missing
            // value.
            if (!value(o.compareA) || !value(o.compareB)) return false;
            if (o.compareA.empty() || o.compareB.empty())
                return error = "--compare needs two content folders", false;
        } else if (a == "--simulate-worker") {
            o.simulateWorker = true;
        } else if (a == "--lang") {
            if (!value(v)) return false;
            // GameHasLanguage decides; the codes in the message are plain text and need updating
            // when the languages change.
            if (!GameHasLanguage(v)) return error = "--lang takes en, ja or es", false;
            o.language = v;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--fixedstep") {
            o.fixedStep = true;
        } else if (a == "--colour-blind") {
            if (!value(v)) return false;
            // The numbers are Theme::ColorBlindMode values. "off" stores 0, which overrides the
            // stored setting for this run, whereas the untouched -1 leaves that setting in force.
            if (v == "off")
                o.colourBlind = 0;
            else if (v == "red-green")
                o.colourBlind = 1;
            else if (v == "blue-yellow")
                o.colourBlind = 2;
            else
                return error = "--colour-blind takes off, red-green or blue-yellow", false;
        } else if (a == "--reduced-motion") {
            o.reducedMotion = true;
        } else {
            error = "unknown option " + engine::CutForMessage(a);
            return false;
        }
    }
    // Combinations are judged once the whole line is known, so "--record a --replay b" and the
    // reverse order fail alike. When several rules are broken, the first one below gives the
    // message.
    if (!o.recordFile.empty() && !o.replayFile.empty())
        return error = "--record and --replay cannot be combined", false;
    if (o.simulate > 0 && !o.audioOut.empty())
        return error = "--simulate cannot be combined with --audio-out", false;
    if (o.replayPartial && o.replayFile.empty())
        return error = "--replay-partial goes with --replay FILE", false;
    if (o.simulate > 0 && (!o.recordFile.empty() || !o.replayFile.empty()))
        return error = "--simulate cannot be combined with --record or --replay", false;
    if (o.shards > 0 && o.simulate == 0) return error = "--shard goes with --simulate N", false;
    // Tests whether a seed was given, not its value: --seed 0 satisfies the rule.
    if (o.shards > 0 && !o.seed)
        return error = "--shard needs --seed: every shard must play the same run", false;
    if (o.shards > 0 && !o.compareA.empty())
        return error = "--shard cannot be combined with --compare", false;
    if (!o.compareA.empty() && o.simulate == 0) return error = "--compare goes with --simulate N", false;
    // A merge reads finished reports and plays nothing, so the options that ask for a played run
    // are refused with it.
    if (!o.mergeDirs.empty() && (o.simulate > 0 || !o.recordFile.empty() || !o.replayFile.empty()))
        return error = "--merge cannot be combined with --simulate, --record or --replay", false;
    return true;
}
