#pragma once
// The engine-wide services in one explicit context: clocks, screen, the shared random
// generator, the guid generator, the log, the scene, step routines, tweens, resources and the
// engine systems. The frame loop owns one and makes it current; a test makes a fresh one so
// that nothing leaks from one test to the next.
//
// Scene objects, components and references keep the context they were made in (Object::
// context()) and work in it whichever context is current. Other code reaches the context
// through `Ctx()`, the current context of its thread (the frame loop makes its own current, so
// a component's hooks run with it). Systems are named members, made in one place:
//   - the constructor makes the systems that need no platform, in this order: graphics state,
//     input (the pointer queue), keys, app events, physics, ui (the event system), animators, debug
//     draw, canvas (the UI pass), audio (silent);
//   - a backend's Install makes the graphics device and the render system
//     (CreateGraphicsDevice), gives the audio system its output and attaches its event reader;
//   - a layer above the engine attaches its own per-context systems (Attach).
// Asking for a system that was not made (the device without a backend, anything after
// Shutdown) is a programmer error and stops with a message. The frame's phases, and which
// system runs in each, are listed once, in FrameLoop.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Assert.h"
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
class GraphicsState;
class PointerQueue;
class KeyQueue;
class AppEvents;
class PhysicsWorld;
class EventSystem;
class AnimatorSystem;
class DebugDrawPass;
class CanvasRenderer;
class GlDevice;
class RenderSystem;
class AudioSystem;

// A system of a backend or of a layer above the engine, attached to a context. PollEvents runs
// first in the platform-event phase, AfterTweens after the animators; attached systems run in
// the order they were attached.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void PollEvents() {}
    virtual void AfterTweens(float) {}
};

class EngineContext {
  public:
    explicit EngineContext(uint64_t seed = 1);
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The current context of this thread: the one that code which has no context of its own
    // (a new object, a system's frame work) works in. Each thread has its own.
    static EngineContext& Current();
    static bool HasCurrent();
    void MakeCurrent();
    // Makes a context current for a scope, and the one before it current again after.
    class CurrentScope {
      public:
        explicit CurrentScope(EngineContext& ctx);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

      private:
        EngineContext* previous_;
    };

    // Reseeds the game generator, the guid generator and the effects' generator together.
    void Seed(uint64_t seed);

    Time time;
    Screen screen;
    Random random;
    Random guidRandom;
    // Draws of feedback (effects, shakes) that must never shift the game's own draws.
    Random effectsRandom;
    Log log;

    ObjectTable& objects() { return *objects_; }
    Scene& scene() { return *scene_; }
    // Holds loaded templates; never updated, its components never run.
    Scene& templates() { return *templates_; }
    Scheduler& scheduler() { return *scheduler_; }
    bool hasScheduler() const { return scheduler_ != nullptr; }
    TweenManager& tweens() { return *tweens_; }
    Resources& resources() { return *resources_; }

    // Systems made by the constructor.
    GraphicsState& graphics() { return Need(graphics_.get(), "graphics state"); }
    PointerQueue& input() { return Need(input_.get(), "input (pointer queue)"); }
    KeyQueue& keys() { return Need(keys_.get(), "keys (key queue)"); }
    AppEvents& appEvents() { return Need(appEvents_.get(), "app events"); }
    PhysicsWorld& physics() { return Need(physics_.get(), "physics world"); }
    EventSystem& ui() { return Need(ui_.get(), "ui event system"); }
    AnimatorSystem& animators() { return Need(animators_.get(), "animator system"); }
    DebugDrawPass& debugDraw() { return Need(debugDraw_.get(), "debug draw pass"); }
    CanvasRenderer& canvas() { return Need(canvas_.get(), "canvas pass"); }
    AudioSystem& audio() { return Need(audio_.get(), "audio system"); }
    // Whether the systems above exist: from construction until Shutdown.
    bool hasSystems() const { return physics_ != nullptr; }

    // The graphics device and the render system, made by a backend.
    using PresentFn = std::function<void(GlDevice&)>;
    void CreateGraphicsDevice(std::string backendName, PresentFn present = {});
    bool hasGraphicsDevice() const { return device_ != nullptr; }
    GlDevice& device() { return Need(device_.get(), "graphics device (install a backend first)"); }
    RenderSystem& render() { return Need(render_.get(), "render system (install a backend first)"); }

    // Systems of backends and of the layers above the engine.
    template <class T>
    T& Attach(std::unique_ptr<T> system) {
        T& ref = *system;
        attached_.push_back({std::type_index(typeid(T)), std::move(system)});
        return ref;
    }
    // The attached system of exactly type T, or null.
    template <class T>
    T* FindAttached() const {
        for (auto& a : attached_)
            if (a.type == std::type_index(typeid(T))) return static_cast<T*>(a.system.get());
        return nullptr;
    }
    void PollAttached();
    void AdvanceAttached(float deltaTime);

    // Destroys the scene at once (components get their destruction hooks), then routines,
    // tweens and systems (the last made goes first). The destructor calls it; tests may call
    // it earlier.
    void Shutdown();

  private:
    template <class T>
    static T& Need(T* system, const char* what) {
        ENGINE_ASSERT(system, what);
        return *system;
    }
    struct Attached {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };

    std::unique_ptr<ObjectTable> objects_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Scene> scene_;

    std::unique_ptr<GraphicsState> graphics_;
    std::unique_ptr<PointerQueue> input_;
    std::unique_ptr<KeyQueue> keys_;
    std::unique_ptr<AppEvents> appEvents_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<EventSystem> ui_;
    std::unique_ptr<AnimatorSystem> animators_;
    std::unique_ptr<DebugDrawPass> debugDraw_;
    std::unique_ptr<CanvasRenderer> canvas_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<GlDevice> device_;
    std::unique_ptr<RenderSystem> render_;
    std::vector<Attached> attached_;

    EngineContext* previous_ = nullptr;
    bool shutDown_ = false;
};

// The current context.
inline EngineContext& Ctx() {
    return EngineContext::Current();
}

}  // namespace engine
