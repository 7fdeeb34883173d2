#pragma once
// Balancing runs (--simulate N): N levels played headless, every ball by the computer, in
// --jobs worker processes side by side (each process has its own engine context and GL
// device). Level i (1 … N) plays record ((i − 1) mod records) + 1 of the level list with a seed
// derived from --seed and i, so that any level can be played again alone. The report goes to
// --report DIR (app/BalanceReport.h). Ctrl+C stops the workers and writes what is done.
#include <cstdint>

#include "app/Options.h"

// The seed of level `level` (1-based) of a run seeded with `runSeed`: below 2^53, like --seed.
uint64_t LevelSeed(uint64_t runSeed, int level);
int RunSimulation(const Options& options);
