#include "engine/loop/StepRoutine.h"

#include <cstdio>
#include <exception>

#include "engine/loop/Scheduler.h"
#include "engine/loop/StepRoutineBody.h"

namespace engine {

StepRoutine::FinalAwaiter StepRoutine::promise_type::final_suspend() noexcept {
    return {};
}

#if PA_SYMMETRIC_TRANSFER
std::coroutine_handle<> StepRoutine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.finished = true;
    if (p.continuation) {
        if (p.parentWaiting) {
            p.parentWaiting = false;
            return p.continuation;  // the parent goes on in this same frame
        }
        return std::noop_coroutine();  // ended during its first run; the parent never suspended
    }
    if (p.record) p.record->done = true;
    return std::noop_coroutine();
}
#else
void StepRoutine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.finished = true;
    if (p.continuation) {
        if (p.parentWaiting) {
            p.parentWaiting = false;
            // The parent goes on in this same frame. It destroys this frame (its child awaiter
            // owns it), so nothing here may touch the promise after the call.
            std::coroutine_handle<> parent = p.continuation;
            parent.resume();
        }
        return;  // ended during its first run: the parent never suspended
    }
    if (p.record) p.record->done = true;
}
#endif

void StepRoutine::WaitAwaiter::await_suspend(Handle h) {
    auto& p = h.promise();
    if (p.manual || !p.record) return;  // advanced by hand: control simply returns
    Scheduler* s = p.record->scheduler;
    p.scheduler = s;
    p.waitId = s->AddWait(p, h, *this);
}

bool StepRoutine::ChildAwaiter::await_suspend(Handle parent) {
    auto& pp = parent.promise();
    if (pp.manual || !pp.record) return true;  // advanced by hand: the child is skipped
    auto& cp = child.promise();
    cp.continuation = parent;
    cp.record = pp.record;
    cp.parentWaiting = false;
    child.resume();
    if (cp.finished) return false;  // ended without waiting: go on at once
    cp.parentWaiting = true;
    return true;
}

void StepRoutine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERROR: exception escaped a step routine: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "ERROR: exception escaped a step routine\n");
    }
    std::terminate();
}

StepRoutine::promise_type::~promise_type() {
    if (waitId && scheduler) scheduler->CancelWait(waitId);
}

bool StepRoutine::Advance() {
    if (!h_ || h_.done()) return false;
    h_.promise().manual = true;
    h_.resume();
    return !h_.done();
}

StepRoutine CoDone() {
    co_return;
}

bool RoutineHandle::running() const {
    return scheduler_ && scheduler_->IsRunning(id_);
}

}  // namespace engine
