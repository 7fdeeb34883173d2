/*
 * Turns taps and drags into timed pointer entries, then pushes those that are due into the current
 * context's pointer queue when polled. An entry carries a frame or a time with the other set to
 * -1, and a frame of zero or more takes precedence.
 */
#include "support/ScriptedPointer.h"

#include <algorithm>

namespace support {

ScriptedPointer& ScriptedPointer::Of(engine::EngineContext& ctx) {
    if (auto* s = ctx.FindAttached<ScriptedPointer>()) return *s;
    return ctx.Attach(std::make_unique<ScriptedPointer>());
}

void ScriptedPointer::AtFrame(int64_t frame, PointerInput::Type type, Vector2 position, int pointerId) {
    Add({frame, -1, type, position, pointerId});
}

void ScriptedPointer::AtTime(double time, PointerInput::Type type, Vector2 position, int pointerId) {
    Add({-1, time, type, position, pointerId});
}

void ScriptedPointer::Tap(int64_t frame, Vector2 position, int holdFrames, int pointerId) {
    AtFrame(frame, PointerInput::Type::Down, position, pointerId);
    // A negative hold counts as zero: both entries fall in one frame, with the down still first.
    AtFrame(frame + std::max(0, holdFrames), PointerInput::Type::Up, position, pointerId);
}

void ScriptedPointer::Drag(int64_t frame, Vector2 from, Vector2 to, int moveFrames, int pointerId) {
    // Zero or fewer moves still gives one, landing on `to`. Four moves from 0 to 100 stop at 25,
    // 50, 75 and 100.
    moveFrames = std::max(1, moveFrames);
    AtFrame(frame, PointerInput::Type::Down, from, pointerId);
    for (int i = 1; i <= moveFrames; ++i)
        AtFrame(frame + i, PointerInput::Type::Move, Vector2::Lerp(from, to, float(i) / moveFrames),
                pointerId);
    AtFrame(frame + moveFrames + 1, PointerInput::Type::Up, to, pointerId);
}

void ScriptedPointer::PollEvents() {
    const engine::Time& t = engine::Ctx().time;
    engine::PointerQueue& q = engine::Ctx().input();
    // Entries keep the order they were added in, among those due in the same frame.
    auto due = [&](const Entry& e) {
        // Overdue entries count as due too, and the small tolerance absorbs rounding in the game
        // time.
        return e.frame >= 0 ? e.frame <= t.frameCount : t.time + 1e-9 >= e.time;
    };
    for (const Entry& e : entries_)
        if (due(e)) q.Push({e.type, e.pointerId, e.position});
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), due), entries_.end());
}

}  // namespace support
