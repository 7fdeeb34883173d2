/*
 * Passes a routine to the agent behind the Ref, after checking that the agent still exists.
 */
#include "kit/Utils/StepRoutineDelegator.h"

#include <utility>

namespace Tessel::Scripts::Utils {

engine::RoutineHandle StepRoutineDelegator::Start(engine::StepRoutine routine) {
    engine::Component* agent = _agent.get();
    if (!agent) return {};
    return agent->StartRoutine(std::move(routine));
}

}  // namespace Tessel::Scripts::Utils
