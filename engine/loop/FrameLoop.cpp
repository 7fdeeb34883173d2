#include "engine/loop/FrameLoop.h"

#include <algorithm>

#include "engine/loop/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"

namespace engine {

void FrameLoop::RunFrame(float realDeltaTime, double realtimeSinceStartup) {
    ctx_.MakeCurrent();
    Time& t = ctx_.time;
    t.frameCount++;
    t.unscaledDeltaTime = realDeltaTime;
    t.deltaTime = std::min(realDeltaTime, t.maximumDeltaTime) * t.timeScale;
    t.unscaledTime += realDeltaTime;
    t.time += t.deltaTime;
    t.realtimeSinceStartup = realtimeSinceStartup >= 0 ? realtimeSinceStartup : t.realtimeSinceStartup + realDeltaTime;

    Scene& scene = ctx_.scene();
    const auto systems = ctx_.systems();

    for (auto* s : systems) s->PollEvents();

    accumulator_ += t.deltaTime;
    stepsLastFrame_ = 0;
    // A tiny tolerance keeps float steps from dropping a physics step through rounding.
    while (accumulator_ + 1e-7 >= t.fixedDeltaTime) {
        accumulator_ -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        scene.CallFixedUpdate();
        for (auto* s : systems) s->PhysicsStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        ++stepsLastFrame_;
    }
    if (accumulator_ < 0) accumulator_ = 0;

    for (auto* s : systems) s->DispatchUi();
    scene.CallUpdate();
    ctx_.scheduler().ResumeDue();
    ctx_.scheduler().RunDueInvokes();
    ctx_.tweens().Update(t.deltaTime, t.unscaledDeltaTime);
    for (auto* s : systems) s->AfterTweens(t.deltaTime);
    scene.CallLateUpdate();
    for (auto* s : systems) s->Render();
    for (auto* s : systems) s->EndFrame();
    scene.ProcessDestroyed();
}

void FrameLoop::RunFrames(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) RunFrame(frameTime);
}

void FrameLoop::RunSeconds(float seconds, float frameTime) {
    double end = ctx_.time.time + seconds - 1e-6;
    do {
        RunFrame(frameTime);
    } while (ctx_.time.time < end);
}

}  // namespace engine
