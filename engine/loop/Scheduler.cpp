/*
 * Keeps three id-ordered tables: running routines, their pending waits and delayed calls. Start
 * runs a routine at once up to its first suspension; awaiters register waits through AddWait, and
 * ResumeDue later takes the due ones out and resumes them. Ids only grow, so map order is
 * registration order. Callbacks can change these tables while they are being processed, so the
 * per-frame passes collect ids first and look each one up again.
 */
#include "engine/loop/Scheduler.h"

#include <vector>

namespace engine {

namespace {
// Game time is summed from float steps; a wait that ends exactly on a frame must not slip a
// frame through rounding.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

Scheduler::~Scheduler() {
    StopAll();
}

RoutineHandle Scheduler::Start(StepRoutine routine, int ownerId) {
    auto h = routine.Release();
    if (!h) return {};
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = nextRoutineId_++;
    rec->ownerId = ownerId;
    rec->top = h;
    rec->scheduler = this;
    // The record must be linked and stored before the first resume, since AddWait copies this
    // pointer and Stop or IsRunning may look up the id meanwhile.
    h.promise().record = rec.get();
    RoutineRecord* r = rec.get();
    // Copied because Resume may destroy the record if the routine finishes straight away; the
    // returned handle then names a routine that is no longer running.
    uint64_t id = r->id;
    records_[id] = std::move(rec);
    Resume(r, h);
    return {id, this};
}

// Resumes can nest, so the depth is counted and a finished or stopped record is destroyed only
// when the outermost one returns, not while its frames are still executing.
void Scheduler::Resume(RoutineRecord* rec, std::coroutine_handle<> h) {
    ++rec->running;
    h.resume();
    --rec->running;
    if (rec->running == 0 && (rec->done || rec->stopRequested)) DestroyRecord(rec->id);
}

void Scheduler::DestroyRecord(uint64_t id) {
    auto it = records_.find(id);
    if (it == records_.end()) return;
    // Taken out of the map before the frame is destroyed, so destructors that call back in find
    // the id already gone, while the record itself lives until the end of this function.
    auto rec = std::move(it->second);
    records_.erase(it);
    // Destroying the top frame destroys every child frame it awaits; their waits are withdrawn.
    if (rec->top) rec->top.destroy();
}

void Scheduler::Stop(const RoutineHandle& h) {
    auto it = records_.find(h.id());
    if (it == records_.end()) return;
    if (it->second->running > 0)
        it->second->stopRequested = true;  // ends at its next suspension
    else
        DestroyRecord(h.id());
}

// Ids are gathered first because Stop can erase from the map being walked. Delayed calls of the
// owner are untouched; CancelInvokesFor handles those.
void Scheduler::StopAllFor(int ownerId) {
    std::vector<uint64_t> ids;
    for (auto& [id, r] : records_)
        if (r->ownerId == ownerId) ids.push_back(id);
    for (uint64_t id : ids) Stop(RoutineHandle(id, this));
}

void Scheduler::StopAll() {
    while (!records_.empty()) DestroyRecord(records_.begin()->first);
    waits_.clear();
    invokes_.clear();
}

// A routine asked to stop already counts as ended, so waits on it become due.
bool Scheduler::IsRunning(uint64_t id) const {
    auto it = records_.find(id);
    return it != records_.end() && !it->second->done && !it->second->stopRequested;
}

uint64_t Scheduler::AddWait(StepRoutine::promise_type& p, std::coroutine_handle<> h,
                            StepRoutine::WaitAwaiter& a) {
    Wait w;
    w.handle = h;
    w.promise = &p;
    w.record = p.record;
    w.kind = a.kind;
    w.frame = time_.frameCount;
    // Filled in for every kind, but only a Seconds wait reads it: 0.5 s begun at time 2.0 ends at
    // 2.5.
    w.until = time_.time + a.seconds;
    w.condition = std::move(a.condition);
    w.routineId = a.routineId;
    uint64_t id = nextWaitId_++;
    waits_.emplace(id, std::move(w));
    return id;
}

bool Scheduler::Due(const Wait& w) const {
    using K = StepRoutine::WaitAwaiter::Kind;
    switch (w.kind) {
        case K::Frame:
            // Always due, because ResumeDue has already left out waits begun in the current frame.
            return true;
        case K::Seconds:
            return time_.time + kTimeEpsilon >= w.until;
        case K::Until:
            return !w.condition || w.condition();
        case K::While:
            return !w.condition || !w.condition();
        case K::Routine:
            return !IsRunning(w.routineId);
    }
    return true;
}

// Waits added during this pass carry the current frame and miss the snapshot, so a routine that
// waits a frame in a loop advances once per frame.
void Scheduler::ResumeDue() {
    const int64_t frame = time_.frameCount;
    std::vector<uint64_t> snapshot;
    snapshot.reserve(waits_.size());
    for (auto& [id, w] : waits_)
        if (w.frame < frame) snapshot.push_back(id);
    for (uint64_t id : snapshot) {
        auto it = waits_.find(id);
        if (it == waits_.end() || !Due(it->second)) continue;  // withdrawn by an earlier resume
        // Moved out and erased before resuming, since the routine may register a new wait or be
        // destroyed during the resume.
        Wait w = std::move(it->second);
        waits_.erase(it);
        w.promise->waitId = 0;
        Resume(w.record, w.handle);
    }
}

// Names need not be unique; CancelInvoke removes every match for the owner. Even a delay of 0 runs
// no earlier than the next frame.
void Scheduler::Invoke(int ownerId, const std::string& name, float seconds, std::function<void()> fn) {
    invokes_.emplace(nextInvokeId_++,
                     Invocation{ownerId, name, time_.time + seconds, time_.frameCount, std::move(fn)});
}

void Scheduler::CancelInvoke(int ownerId, const std::string& name) {
    for (auto it = invokes_.begin(); it != invokes_.end();)
        it = (it->second.ownerId == ownerId && it->second.name == name) ? invokes_.erase(it) : std::next(it);
}

void Scheduler::CancelInvokesFor(int ownerId) {
    for (auto it = invokes_.begin(); it != invokes_.end();)
        it = it->second.ownerId == ownerId ? invokes_.erase(it) : std::next(it);
}

bool Scheduler::IsInvoking(int ownerId, const std::string& name) const {
    for (auto& [id, inv] : invokes_)
        if (inv.ownerId == ownerId && inv.name == name) return true;
    return false;
}

void Scheduler::RunDueInvokes() {
    const int64_t frame = time_.frameCount;
    std::vector<uint64_t> due;
    for (auto& [id, inv] : invokes_)
        if (inv.frame < frame && time_.time + kTimeEpsilon >= inv.until) due.push_back(id);
    // Due calls run in registration order, not by due time: if both fall due in one frame, a 0.02
    // s call registered before a 0.01 s one goes first.
    for (uint64_t id : due) {
        auto it = invokes_.find(id);
        // An earlier call in this pass may have cancelled this one.
        if (it == invokes_.end()) continue;
        // Moving the function out first lets it register or cancel calls under its own name
        // without destroying itself while it runs.
        auto fn = std::move(it->second.fn);
        invokes_.erase(it);
        if (fn) fn();
    }
}

}  // namespace engine
