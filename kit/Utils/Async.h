#pragma once
// Waits for several step routines by running them itself: one routine advances per frame, in
// turn, and what a routine waits for (seconds, a nested routine) is not honoured. With n
// routines still running each advances once every n frames; the wait ends on the frame after
// the last routine's final advance. An empty list ends at once.
#include <vector>

#include "engine/loop/StepRoutine.h"

namespace Tessel::Scripts::Utils {

class Async {
  public:
    static engine::StepRoutine CoWait(std::vector<engine::StepRoutine> enumerators);
};

}  // namespace Tessel::Scripts::Utils
