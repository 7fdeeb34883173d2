#pragma once
// One process of a balancing run. It reads jobs from its standard input, one JSON object a line:
//   {"level": L, "record": R, "seed": S, "chart": "PATH"}
// (the run's level number, the record of the level list, the level's seed, and, for some
// levels, the PNG path for its territory chart), plays each level alone in a fresh engine, headless, with
// every ball played by the computer, and writes one JSON line per level to its standard output.
#include "app/Options.h"

int RunSimulationWorker(const Options& options);
