#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "game/GameComponents.h"

// The main every game benchmark shares: registers the game's components, then runs the benchmarks asked for
// on the command line, noting the machine's thread count in the report's context.
inline int RunGameBenchmarks(int argc, char** argv) {
    RegisterGameComponents();
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("nproc", std::to_string(std::thread::hardware_concurrency()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
