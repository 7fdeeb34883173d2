#pragma once
// How many raster threads Mesa's software rasteriser is asked for. It reads LP_NUM_THREADS
// when the GL driver makes its screen, so the choice is made before a device is created.
// Only the desktop and headless backends include this (it uses Linux's CPU affinity).
#include <sched.h>

#include <cstdlib>
#include <string>

namespace engine {

// The cores this process may run on (1 when that cannot be told).
inline int UsableCores() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    return sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
}

// Asks for `threads` raster threads unless the user set LP_NUM_THREADS; true when this set it.
inline bool SuggestRasterThreads(int threads) {
    if (std::getenv("LP_NUM_THREADS")) return false;
    return setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), /*overwrite=*/0) == 0;
}

}  // namespace engine
