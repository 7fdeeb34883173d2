#pragma once
// What every fuzz target shares: one engine context for the whole fuzzing run, with the
// headless GL device (materials compile their shaders), the components registered, the log
// muted and keeping no lines, and the scene's hooks held back (nothing that is loaded wakes).
#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/platform/Backend.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"

inline engine::EngineContext& FuzzContext() {
    static engine::EngineContext* ctx = [] {
        RegisterGameComponents();
        auto* c = new engine::EngineContext(1);
        c->log.SetMuted(true);
        c->log.SetRecordLimit(0);
        static std::unique_ptr<engine::Backend> backend = engine::Backend::CreateHeadless(64, 64);
        if (backend) backend->Install(*c);
        c->scene().SetHooksSuspended(true);
        return c;
    }();
    return *ctx;
}
