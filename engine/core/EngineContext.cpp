/*
 * Builds, exposes and tears down the services of one engine context, and tracks which context is
 * current on each thread. The constructor makes itself current first, then creates the services in
 * dependency order; a backend adds the device and renderer later. Shutdown empties the scene while
 * the systems still exist, then releases them. Guid generation lives here too, because it draws
 * from the current context's generator.
 */
#include "engine/core/EngineContext.h"

#include <cstdio>
#include <cstdlib>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Guid.h"
#include "engine/loop/Scheduler.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/KeyQueue.h"
#include "engine/platform/PointerQueue.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GraphicsState.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/DebugDrawPass.h"
#include "engine/scene/Object.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
// The context that code without one of its own works in: set by whoever runs a context (the
// frame loop, a test), per thread, so that a context on another thread is not this one's.
// Objects and references keep their own context and do not ask for this one.
thread_local EngineContext* g_current = nullptr;
// The salts give the three generators different seeds, so guids and effects do not replay the
// game's sequence.
constexpr uint64_t kGuidSeedSalt = 0x6A09E667F3BCC909ull;
constexpr uint64_t kEffectsSeedSalt = 0xBB67AE8584CAA73Bull;
}  // namespace

EngineContext::EngineContext(uint64_t seed) {
    previous_ = g_current;
    // Set before the members are made, so a constructor that calls Ctx() reaches this context.
    g_current = this;
    Seed(seed);
    objects_ = std::make_unique<ObjectTable>();
    scheduler_ = std::make_unique<Scheduler>(time);
    tweens_ = std::make_unique<TweenManager>();
    resources_ = std::make_unique<Resources>();
    templates_ = std::make_unique<Scene>(*this, false);
    scene_ = std::make_unique<Scene>(*this, true);
    resources_->SetTemplateStore(*templates_);

    // The systems that need no platform, in the order they are made (and torn down backwards).
    graphics_ = std::make_unique<GraphicsState>();
    input_ = std::make_unique<PointerQueue>();
    keys_ = std::make_unique<KeyQueue>();
    appEvents_ = std::make_unique<AppEvents>();
    physics_ = std::make_unique<PhysicsWorld>();
    // Takes the scene by reference, so scene_ has to exist by now.
    ui_ = std::make_unique<EventSystem>(*scene_);
    animators_ = std::make_unique<AnimatorSystem>();
    debugDraw_ = std::make_unique<DebugDrawPass>();
    canvas_ = std::make_unique<CanvasRenderer>();
    audio_ = std::make_unique<AudioSystem>();
}

void EngineContext::CreateGraphicsDevice(std::string backendName, PresentFn present) {
    ENGINE_ASSERT(!device_, "a context has one graphics device");
    device_ = std::make_unique<GlDevice>(std::move(backendName), std::move(present));
    render_ = std::make_unique<RenderSystem>();
}

void EngineContext::PollAttached() {
    // A system must not attach another from PollEvents: growing attached_ would invalidate this
    // loop's iterators. The same holds for AfterTweens below.
    for (auto& a : attached_) a.system->PollEvents();
}

void EngineContext::AdvanceAttached(float deltaTime) {
    for (auto& a : attached_) a.system->AfterTweens(deltaTime);
}

EngineContext::~EngineContext() {
    Shutdown();
    // Restores the earlier context only if this one is still current. previous_ is a plain
    // pointer, so nested contexts should be destroyed in reverse order of creation.
    if (g_current == this) g_current = previous_;
}

void EngineContext::Shutdown() {
    if (shutDown_) return;
    // Set before any teardown, so a destruction hook that calls Shutdown again returns at once.
    shutDown_ = true;
    EngineContext* before = g_current;
    // Hooks and destructors that use Ctx() must find this context, even when another was current
    // at the call.
    g_current = this;
    // Comes before the resets below, because destruction hooks may still ask for systems. The
    // scene, scheduler, tweens and resources are emptied here but freed only with the context
    // itself.
    scene_->DestroyAll();
    scheduler_->StopAll();
    tweens_->KillAll();
    resources_->ClearCache();
    templates_->DestroyAll();
    while (!attached_.empty()) attached_.pop_back();  // last attached goes first
    audio_.reset();
    render_.reset();
    device_.reset();
    canvas_.reset();
    debugDraw_.reset();
    animators_.reset();
    ui_.reset();
    physics_.reset();
    appEvents_.reset();
    input_.reset();
    keys_.reset();
    graphics_.reset();
    g_current = before == this ? this : before;
}

EngineContext& EngineContext::Current() {
    ENGINE_ASSERT(g_current, "no engine context is current");
    return *g_current;
}

bool EngineContext::HasCurrent() {
    return g_current != nullptr;
}
void EngineContext::MakeCurrent() {
    // Unlike CurrentScope, this remembers nothing to go back to.
    g_current = this;
}

EngineContext::CurrentScope::CurrentScope(EngineContext& ctx) : previous_(g_current) {
    g_current = &ctx;
}
EngineContext::CurrentScope::~CurrentScope() {
    // Scopes must end in reverse order of their start, or an outer context is replaced by a stale
    // one.
    g_current = previous_;
}

void EngineContext::Seed(uint64_t seed) {
    random.Seed(seed);
    guidRandom.Seed(seed ^ kGuidSeedSalt);
    effectsRandom.Seed(seed ^ kEffectsSeedSalt);
}

// Needs a current context. The first draw fills hi and the second lo, so the same seed and call
// order give the same guids.
Guid Guid::NewGuid() {
    auto& r = Ctx().guidRandom;
    Guid g{r.NextU64(), r.NextU64()};
    // Version 4 layout bits, as random guids carry.
    g.hi = (g.hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    // Fixes the top two bits of lo to binary 10, so its first hex digit is 8, 9, a or b: a leading
    // f becomes b.
    g.lo = (g.lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    return g;
}

std::string Guid::ToString() const {
    char buf[40];
    // hi 0x0123456789AB4DEF prints as 01234567-89ab-4def, and lo supplies the last two groups. The
    // text is 36 characters, which fits buf with its terminator.
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace engine
