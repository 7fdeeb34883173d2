#pragma once
// Scripted pointer input for tests: a list of raw pointer entries, each due at a frame number
// (ctx.time.frameCount) or at a game time, pushed into the context's pointer queue in the
// platform-event phase of the frame they are due, as a backend's event reader would.
//
//   auto& sp = support::ScriptedPointer::Of(ctx);
//   sp.Drag(ctx.time.frameCount + 1, {270, 300}, {270, 100}, 10);   // down, 10 moves, up
//   sp.Tap(ctx.time.frameCount + 30, {100, 100});
#include <cstdint>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/platform/PointerQueue.h"

namespace support {

class ScriptedPointer : public engine::EngineSystem {
  public:
    using PointerInput = engine::PointerInput;
    using Vector2 = engine::Vector2;

    // The script attached to `ctx`; attaches an empty one on first use.
    static ScriptedPointer& Of(engine::EngineContext& ctx);

    struct Entry {
        int64_t frame = -1;  // due at this frame number, or
        double time = -1;    // due once game time reaches this (when frame < 0)
        PointerInput::Type type = PointerInput::Type::Down;
        Vector2 position;
        int pointerId = 0;
    };

    void Add(const Entry& e) { entries_.push_back(e); }
    void AtFrame(int64_t frame, PointerInput::Type type, Vector2 position, int pointerId = 0);
    void AtTime(double time, PointerInput::Type type, Vector2 position, int pointerId = 0);
    // Down at `frame`, up `holdFrames` frames later at the same place.
    void Tap(int64_t frame, Vector2 position, int holdFrames = 1, int pointerId = 0);
    // Down at `frame` on `from`, one move per frame for `moveFrames` frames ending on `to`,
    // up on the frame after the last move.
    void Drag(int64_t frame, Vector2 from, Vector2 to, int moveFrames, int pointerId = 0);

    // Entries not yet pushed.
    size_t pending() const { return entries_.size(); }
    bool finished() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

    void PollEvents() override;

  private:
    std::vector<Entry> entries_;
};

}  // namespace support
