#pragma once
// Lets an object that is not a scene component start step routines on one that is (the agent).
// A started routine runs on its own for as long as the agent exists.
#include "engine/loop/StepRoutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Tessel::Scripts::Utils {

class StepRoutineDelegator {
  public:
    explicit StepRoutineDelegator(engine::Component* agent) : _agent(agent) {}

    // Starts the routine on the agent; an empty handle (and the routine dropped) once the agent
    // has been destroyed.
    engine::RoutineHandle Start(engine::StepRoutine routine);

    engine::Component* agent() const { return _agent.get(); }

  private:
    engine::Ref<engine::Component> _agent;
};

}  // namespace Tessel::Scripts::Utils
