#pragma once
// The debug drawing pass: an optional pass, off in normal frames, in which components that
// implement IDebugDrawHandler draw debug shapes. A tool or a command-line switch turns it on
// (`enabled`); it then runs once per frame just before rendering, over the active, enabled
// handlers of the running scene.
#include "engine/core/EngineContext.h"

namespace engine {

class Scene;

class IDebugDrawHandler {
  public:
    virtual ~IDebugDrawHandler() = default;
    virtual void OnDrawGizmos() = 0;
};

class DebugDrawPass {
  public:
    bool enabled = false;

    // Calls every active and enabled handler of `scene` once, whether or not the pass is enabled.
    static int Run(Scene& scene);

    void Render() {
        if (enabled) Run(Ctx().scene());
    }
};

}  // namespace engine
