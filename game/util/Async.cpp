/*
 * Gathers the handles of all started routines, then waits on them one after another.
 */
#include "game/util/Async.h"

#include <utility>

#include "engine/loop/StepRoutineBody.h"

engine::StepRoutine Async::CoWait(engine::Component* owner, std::vector<engine::StepRoutine> enumerators) {
    if (!owner) co_return;
    std::vector<engine::RoutineHandle> handles;
    handles.reserve(enumerators.size());
    for (auto& routine : enumerators) handles.push_back(owner->StartRoutine(std::move(routine)));
    // Waiting in list order still ends with the slowest: routines of 2, 5 and 3 seconds take 5
    // together.
    for (const auto& handle : handles) {
        // One that has already ended costs no frame.
        if (handle.running()) co_await handle;
    }
}
