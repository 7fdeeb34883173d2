#pragma once
// Step routines: C++20 coroutines that the frame loop resumes once per frame.
//
//   StepRoutine CoBlink() {
//       co_await WaitSeconds{0.5f};   // game time
//       co_await NextFrame{};
//       co_await CoOther();           // the child starts at once; we go on in the frame it ends
//   }
//   component.StartRoutine(CoBlink());
//
// A routine is lazy: nothing runs until it is started on a component (it then runs at once to
// its first wait) or awaited by another routine. Destroying a routine's frame in the middle of
// a wait is safe: the wait is withdrawn. Pitfalls of g++ 12 to avoid in callers: never await a
// conditional expression of two routines (name the routine first), never create a capturing
// lambda inside a co_await expression, and never take parameters by const reference or
// run a lambda coroutine whose closure is a temporary.
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/loop/Coroutine.h"

namespace engine {

class Scheduler;
struct RoutineRecord;

// Wait until the next frame.
struct NextFrame {};
// Wait for this many seconds of game time (scaled); resumes on the first later frame at or
// past the end.
struct WaitSeconds {
    float seconds;
};
// Wait until the condition holds (tested once per frame, from the next frame on).
struct WaitUntil {
    std::function<bool()> condition;
};
// Wait while the condition holds (tested once per frame, from the next frame on).
struct WaitWhile {
    std::function<bool()> condition;
};

// A started routine. Awaiting it waits until it has ended (tested once per frame).
class RoutineHandle {
  public:
    RoutineHandle() = default;
    RoutineHandle(uint64_t id, Scheduler* s) : id_(id), scheduler_(s) {}
    bool valid() const { return id_ != 0; }
    // The routine is still scheduled (started, not ended and not stopped).
    bool running() const;
    uint64_t id() const { return id_; }
    bool operator==(const RoutineHandle& o) const { return id_ == o.id_; }

  private:
    uint64_t id_ = 0;
    Scheduler* scheduler_ = nullptr;
};

class StepRoutine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Defined in StepRoutineBody.h, which every file that writes a routine includes: it alone
    // depends on how a finished routine hands over to its parent (PA_SYMMETRIC_TRANSFER), so
    // the rest of the code compiles to the same objects either way.
    struct FinalAwaiter;
    struct WaitAwaiter {
        enum class Kind { Frame, Seconds, Until, While, Routine } kind;
        float seconds = 0;
        std::function<bool()> condition;
        uint64_t routineId = 0;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        Handle child;
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one
        bool parentWaiting = false;            // continuation is suspended on us
        RoutineRecord* record = nullptr;       // the started routine this frame belongs to
        Scheduler* scheduler = nullptr;        // where the pending wait is registered
        uint64_t waitId = 0;                   // pending wait, withdrawn on destruction
        bool manual = false;                   // advanced by hand, waits are not honoured
        bool finished = false;

        StepRoutine get_return_object() { return StepRoutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept;
        void return_void() { finished = true; }
        void unhandled_exception();
        ~promise_type();

        WaitAwaiter await_transform(NextFrame) { return {WaitAwaiter::Kind::Frame, 0, {}, 0}; }
        WaitAwaiter await_transform(WaitSeconds w) { return {WaitAwaiter::Kind::Seconds, w.seconds, {}, 0}; }
        WaitAwaiter await_transform(WaitUntil w) {
            return {WaitAwaiter::Kind::Until, 0, std::move(w.condition), 0};
        }
        WaitAwaiter await_transform(WaitWhile w) {
            return {WaitAwaiter::Kind::While, 0, std::move(w.condition), 0};
        }
        WaitAwaiter await_transform(const RoutineHandle& h) {
            return {WaitAwaiter::Kind::Routine, 0, {}, h.id()};
        }
        ChildAwaiter await_transform(StepRoutine&& child) { return ChildAwaiter{child.Release()}; }
    };

    StepRoutine() = default;
    explicit StepRoutine(Handle h) : h_(h) {}
    StepRoutine(StepRoutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    StepRoutine& operator=(StepRoutine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~StepRoutine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }

    // Runs the routine by hand to its next wait, without honouring the wait: frame and time
    // waits simply return control, and an awaited child routine is skipped, not run. Returns
    // true while the routine has more steps.
    bool Advance();

    Handle Release() { return std::exchange(h_, {}); }

  private:
    Handle h_;
};

// A routine that ends at once.
StepRoutine CoDone();

}  // namespace engine
