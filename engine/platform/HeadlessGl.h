#pragma once
// The process-wide headless GL context (EGL surfaceless on Mesa llvmpipe), made once and kept
// current for the life of the process, so every test and engine context shares one device.
#include "engine/core/EngineContext.h"

namespace engine {

// Makes the headless GL context current (once per process). False, with the reason in
// `error`, when EGL cannot give a GL ES 3 context.
bool MakeHeadlessGlCurrent(std::string* error = nullptr);

// For tests: makes sure the headless context exists and installs a GL device and a render
// system into ctx when it has none. Returns false (and logs why) when there is no device.
//   engine::EngineContext ctx; ASSERT_TRUE(engine::EnsureHeadlessGl(ctx));
bool EnsureHeadlessGl(EngineContext& ctx);

}  // namespace engine
