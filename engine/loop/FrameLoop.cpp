/*
 * Drives one frame by updating the clocks first and then calling each subsystem in a fixed order.
 * Physics runs in fixed steps paid for from an accumulator of game time, whose remainder carries
 * over to the next frame. RunFrames and RunSeconds just repeat RunFrame with a constant step.
 */
#include "engine/loop/FrameLoop.h"

#include <algorithm>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/loop/Scheduler.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/DebugDrawPass.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void FrameLoop::RunFrame(float realDeltaTime, double realtimeSinceStartup) {
    ctx_.MakeCurrent();
    Time& t = ctx_.time;
    t.frameCount++;
    t.unscaledDeltaTime = realDeltaTime;
    // The cap applies before the scale: a 0.5 s frame at timeScale 2 advances by 2/3 s under the
    // default cap. A timeScale of 0 adds no physics time.
    t.deltaTime = std::min(realDeltaTime, t.maximumDeltaTime) * t.timeScale;
    t.unscaledTime += realDeltaTime;
    t.time += t.deltaTime;
    t.realtimeSinceStartup =
        realtimeSinceStartup >= 0 ? realtimeSinceStartup : t.realtimeSinceStartup + realDeltaTime;

    Scene& scene = ctx_.scene();

    // 1. platform events
    ctx_.PollAttached();

    // 2. physics steps

    accumulator_ += t.deltaTime;
    stepsLastFrame_ = 0;
    // A tiny tolerance keeps float steps from dropping a physics step through rounding.
    while (accumulator_ + 1e-7 >= t.fixedDeltaTime) {
        accumulator_ -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        // Makes currentDeltaTime() return the physics step during the callbacks and the world's
        // step.
        t.inFixedStep = true;
        scene.CallFixedUpdate();
        ctx_.physics().PhysicsStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        ++stepsLastFrame_;
    }
    // The tolerance can let the last step overdraw slightly; that tiny debt is dropped.
    if (accumulator_ < 0) accumulator_ = 0;

    // 3. UI event dispatch
    ctx_.ui().DispatchUi();
    // 4. per-frame callbacks
    scene.CallUpdate();
    // 5. step routines and delayed calls
    ctx_.scheduler().ResumeDue();
    // A delayed call registered by a routine just resumed carries this frame's number, so it waits
    // for a later frame.
    ctx_.scheduler().RunDueInvokes();
    // 6. tweens, animators, attached systems
    ctx_.tweens().Update(t.deltaTime, t.unscaledDeltaTime);
    ctx_.animators().AfterTweens(t.deltaTime);
    ctx_.AdvanceAttached(t.deltaTime);
    // 7. late callbacks
    scene.CallLateUpdate();
    // 8. rendering
    ctx_.debugDraw().Render();
    if (ctx_.hasGraphicsDevice()) ctx_.render().Render();
    ctx_.canvas().Render();
    // 9. end of frame
    if (ctx_.hasGraphicsDevice()) ctx_.render().EndFrame();
    ctx_.audio().EndFrame(t.unscaledDeltaTime);
    scene.ProcessDestroyed();
}

void FrameLoop::RunFrames(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) RunFrame(frameTime);
}

// Counts game time, so capping and timeScale affect how many frames run; timeScale must be
// positive for the end to be reached.
void FrameLoop::RunSeconds(float seconds, float frameTime) {
    double end = ctx_.time.time + seconds - 1e-6;
    do {
        RunFrame(frameTime);
    } while (ctx_.time.time < end);
}

}  // namespace engine
