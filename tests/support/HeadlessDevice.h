#pragma once
// The headless backend's own set-up for a test's context: the GL device, the render system and
// the audio output a headless run gets, at the context's window size.
//
//   engine::EngineContext ctx;
//   ASSERT_TRUE(support::InstallHeadlessBackend(ctx));
#include "engine/core/EngineContext.h"

namespace support {

// False (with the reason in ctx's log) when no headless GL device can be made. The backend is
// kept for the rest of the process, so it outlives every context it is installed in.
bool InstallHeadlessBackend(engine::EngineContext& ctx);

}  // namespace support
