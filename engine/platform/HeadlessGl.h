#pragma once
// The process-wide headless GL context (EGL surfaceless on Mesa llvmpipe), made once and kept
// current for the life of the process, so every test and engine context shares one device.
#include <string>

namespace engine {

// Makes the headless GL context current (once per process). False, with the reason in
// `error`, when EGL cannot give a GL ES 3 context.
bool MakeHeadlessGlCurrent(std::string* error = nullptr);

}  // namespace engine
