#pragma once
// The engine-wide services in one explicit context: clocks, screen, the shared random
// generator, the guid generator, the log, the scene, step routines, tweens, resources and the
// engine systems (physics, rendering, UI, ...). The frame loop owns one and makes it current;
// a test makes a fresh one so that nothing leaks from one test to the next.
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace engine {

class Scene;
class Scheduler;
class TweenManager;
class Resources;
class ObjectTable;

// A module that takes part in the frame: each hook runs at its place in the frame order.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PollEvents() {}            // 1. platform events
    virtual void PhysicsStep(float) {}      // 2. after the components' physics-step callbacks
    virtual void DispatchUi() {}            // 3. UI event dispatch
    virtual void AfterTweens(float) {}      // 6. after tweens (animators)
    virtual void Render() {}                // 8. rendering
    virtual void EndFrame() {}              // 9. before destroyed objects go away
    // Lower runs first within a phase.
    virtual int order() const { return 0; }
};

class EngineContext {
public:
    explicit EngineContext(uint64_t seed = 1);
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    static EngineContext& Current();
    static bool HasCurrent();
    void MakeCurrent();

    // Reseeds the game generator and the guid generator together.
    void Seed(uint64_t seed);

    Time time;
    Screen screen;
    Random random;
    Random guidRandom;
    Log log;

    ObjectTable& objects() { return *objects_; }
    Scene& scene() { return *scene_; }
    // Holds loaded templates; never updated, its components never run.
    Scene& templates() { return *templates_; }
    Scheduler& scheduler() { return *scheduler_; }
    TweenManager& tweens() { return *tweens_; }
    Resources& resources() { return *resources_; }

    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto sys = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *sys;
        AddSystemPtr(std::move(sys));
        return ref;
    }
    void AddSystemPtr(std::unique_ptr<EngineSystem> sys);
    const std::vector<EngineSystem*>& systems() const { return orderedSystems_; }

    // Destroys the scene at once (components get their destruction hooks), then routines,
    // tweens and systems. The destructor calls it; tests may call it earlier.
    void Shutdown();

private:
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> orderedSystems_;
    std::unique_ptr<ObjectTable> objects_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Scene> scene_;
    EngineContext* previous_ = nullptr;
    bool shutDown_ = false;
};

// Shorthand for the current context.
inline EngineContext& Ctx() { return EngineContext::Current(); }

}  // namespace engine
