/*
 * Creates a headless backend, installs it in the given context and holds it in a function-local
 * static list.
 */
#include "support/HeadlessDevice.h"

#include <memory>
#include <vector>

#include "engine/platform/Backend.h"

namespace support {

bool InstallHeadlessBackend(engine::EngineContext& ctx) {
    static std::vector<std::unique_ptr<engine::Backend>> backends;
    auto backend = engine::Backend::CreateHeadless(ctx.screen.windowWidth, ctx.screen.windowHeight);
    if (!backend) {
        ctx.log.Error("[Headless] no GL device");
        return false;
    }
    bool ok = backend->Install(ctx);
    // Stored even when Install returns false; the caller still gets that result.
    backends.push_back(std::move(backend));
    return ok;
}

}  // namespace support
