/*
 * Steps a list of routines in turn from inside a single routine, with one flag per entry marking
 * those still running.
 */
#include "kit/Utils/Async.h"

#include <algorithm>

#include "engine/loop/StepRoutineBody.h"

namespace Tessel::Scripts::Utils {

engine::StepRoutine Async::CoWait(std::vector<engine::StepRoutine> enumerators) {
    std::vector<bool> running(enumerators.size(), true);
    if (enumerators.empty()) co_return;
    for (;;) {
        for (size_t i = 0; i < enumerators.size(); ++i) {
            if (!running[i]) continue;
            if (!enumerators[i].Advance()) running[i] = false;
            // Finished entries are skipped before this point, so they use up no frame.
            co_await engine::NextFrame{};
        }
        if (std::none_of(running.begin(), running.end(), [](bool r) { return r; })) co_return;
    }
}

}  // namespace Tessel::Scripts::Utils
