#include "engine/core/EngineContext.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Guid.h"
#include "engine/loop/Scheduler.h"
#include "engine/scene/Object.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
EngineContext* g_current = nullptr;
constexpr uint64_t kGuidSeedSalt = 0x6A09E667F3BCC909ull;
}  // namespace

EngineContext::EngineContext(uint64_t seed) {
    previous_ = g_current;
    g_current = this;
    Seed(seed);
    objects_ = std::make_unique<ObjectTable>();
    scheduler_ = std::make_unique<Scheduler>(time);
    tweens_ = std::make_unique<TweenManager>();
    resources_ = std::make_unique<Resources>();
    templates_ = std::make_unique<Scene>(false);
    scene_ = std::make_unique<Scene>(true);
}

EngineContext::~EngineContext() {
    Shutdown();
    if (g_current == this) g_current = previous_;
}

void EngineContext::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    EngineContext* before = g_current;
    g_current = this;
    scene_->DestroyAll();
    scheduler_->StopAll();
    tweens_->KillAll();
    resources_->ClearCache();
    templates_->DestroyAll();
    orderedSystems_.clear();
    while (!systems_.empty()) systems_.pop_back();  // last added goes first
    g_current = before == this ? this : before;
}

EngineContext& EngineContext::Current() {
    if (!g_current) {
        std::fprintf(stderr, "no engine context is current\n");
        std::abort();
    }
    return *g_current;
}

bool EngineContext::HasCurrent() { return g_current != nullptr; }
void EngineContext::MakeCurrent() { g_current = this; }

void EngineContext::Seed(uint64_t seed) {
    random.Seed(seed);
    guidRandom.Seed(seed ^ kGuidSeedSalt);
}

void EngineContext::AddSystemPtr(std::unique_ptr<EngineSystem> sys) {
    orderedSystems_.push_back(sys.get());
    systems_.push_back(std::move(sys));
    std::stable_sort(orderedSystems_.begin(), orderedSystems_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

Guid Guid::NewGuid() {
    auto& r = Ctx().guidRandom;
    Guid g{r.NextU64(), r.NextU64()};
    // Version 4 layout bits, as random guids carry.
    g.hi = (g.hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    g.lo = (g.lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    return g;
}

std::string Guid::ToString() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace engine
