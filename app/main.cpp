#include <cstdio>

#include "app/GameApp.h"
#include "app/Options.h"
#include "app/Simulation.h"
#include "app/SimulationCompare.h"
#include "app/SimulationShard.h"
#include "app/SimulationWorker.h"

int main(int argc, char** argv) {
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
