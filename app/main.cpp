#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "app/GameApp.h"
#include "app/Options.h"
#include "app/Simulation.h"
#include "app/SimulationCompare.h"
#include "app/SimulationShard.h"
#include "app/SimulationWorker.h"
#include "engine/core/InputBudget.h"

namespace {

int Run(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "paint-arena: %s\n\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("paint-arena %s\n", PA_VERSION);
        return 0;
    }
    if (options.simulateWorker) return RunSimulationWorker(options);
    if (!options.mergeDirs.empty()) return RunMerge(options);
    if (!options.compareA.empty()) return RunCompare(options);
    if (options.simulate > 0) return RunSimulation(options);
    return GameApp(options).Run();
}

constexpr int kOutOfMemory = 1;
std::terminate_handler g_previousTerminate = nullptr;

// An allocation that fails where it cannot unwind (a destructor, a thread) ends the process here
// with the same message and code as one that reaches main; anything else aborts as it would.
[[noreturn]] void OnTerminate() {
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            std::fputs("paint-arena: out of memory; the run stops\n", stderr);
            std::_Exit(kOutOfMemory);
        } catch (...) {
        }
    }
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    g_previousTerminate = std::set_terminate(OnTerminate);
    int code = 0;
    try {
        code = Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("paint-arena: out of memory; the run stops\n", stderr);
        code = kOutOfMemory;
    }
    // What was printed (the log, the help, the benchmark summary) must have reached its file.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "paint-arena: the output could not be written: %s\n", std::strerror(errno));
        if (code == 0) code = 1;
    }
    return code;
}
