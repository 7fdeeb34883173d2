#pragma once
// One process of a balancing run. It reads jobs from its standard input, one a line:
//   LEVEL RECORD SEED CHART
// (the run's level number, the record of the level list, the level's seed, and the PNG path
// for its territory chart or "-"), plays each level alone in a fresh engine, headless, with
// every ball played by the computer, and writes one JSON line per level to its standard output.
#include "app/Options.h"

int RunSimulationWorker(const Options& options);
