#pragma once
// Runs step routines and delayed calls for one engine context. Each frame (after the
// components' per-frame callbacks) it takes a snapshot of the waits registered before this
// frame, re-checks each one and resumes those that are due, in the order they were registered.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Time.h"
#include "engine/loop/StepRoutine.h"

namespace engine {

struct RoutineRecord {
    uint64_t id = 0;
    int ownerId = 0;  // instance id of the component the routine runs on
    StepRoutine::Handle top;
    bool done = false;
    bool stopRequested = false;
    int running = 0;  // depth of resumes under way
    Scheduler* scheduler = nullptr;
};

class Scheduler {
  public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();

    RoutineHandle Start(StepRoutine routine, int ownerId);
    void Stop(const RoutineHandle& h);
    void StopAllFor(int ownerId);
    void StopAll();
    bool IsRunning(uint64_t id) const;
    size_t routineCount() const { return records_.size(); }
    size_t waitCount() const { return waits_.size(); }

    // Frame loop: resume the due routines, then run the due delayed calls.
    void ResumeDue();
    void RunDueInvokes();

    void Invoke(int ownerId, const std::string& name, float seconds, std::function<void()> fn);
    void CancelInvoke(int ownerId, const std::string& name);
    void CancelInvokesFor(int ownerId);
    bool IsInvoking(int ownerId, const std::string& name) const;

    // Used by the awaiters.
    uint64_t AddWait(StepRoutine::promise_type& p, std::coroutine_handle<> h, StepRoutine::WaitAwaiter& w);
    void CancelWait(uint64_t waitId) { waits_.erase(waitId); }
    void Resume(RoutineRecord* rec, std::coroutine_handle<> h);

  private:
    struct Wait {
        std::coroutine_handle<> handle;
        StepRoutine::promise_type* promise = nullptr;
        RoutineRecord* record = nullptr;
        StepRoutine::WaitAwaiter::Kind kind;
        int64_t frame = 0;  // frame in which the wait began
        double until = 0;   // game time at which a seconds wait ends
        std::function<bool()> condition;
        uint64_t routineId = 0;
    };
    struct Invocation {
        int ownerId;
        std::string name;
        double until;
        int64_t frame;
        std::function<void()> fn;
    };
    bool Due(const Wait& w) const;
    void DestroyRecord(uint64_t id);

    const Time& time_;
    uint64_t nextRoutineId_ = 1;
    uint64_t nextWaitId_ = 1;
    uint64_t nextInvokeId_ = 1;
    std::map<uint64_t, std::unique_ptr<RoutineRecord>> records_;
    std::map<uint64_t, Wait> waits_;
    std::map<uint64_t, Invocation> invokes_;
};

}  // namespace engine
