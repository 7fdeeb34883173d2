#pragma once
// Waits for several step routines that run side by side as full routines of a scene component:
// all are started on `owner` at once, in order, and the wait ends when the last has finished.
#include <vector>

#include "engine/loop/StepRoutine.h"
#include "engine/scene/Component.h"

class Async {
  public:
    // With no owner nothing can run: the routines are dropped and the wait ends at once.
    static engine::StepRoutine CoWait(engine::Component* owner, std::vector<engine::StepRoutine> enumerators);
};
