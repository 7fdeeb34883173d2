#pragma once
// What a file needs to write step routines (coroutines returning StepRoutine) beyond their
// declarations: the final awaiter, the one part that follows PA_SYMMETRIC_TRANSFER. A file that
// writes a routine without it does not compile (the awaiter's type is incomplete).
#include "engine/loop/StepRoutine.h"

namespace engine {

struct StepRoutine::FinalAwaiter {
    bool await_ready() noexcept { return false; }
#if PA_SYMMETRIC_TRANSFER
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
#else
    void await_suspend(Handle h) noexcept;
#endif
    void await_resume() noexcept {}
};

}  // namespace engine
