#pragma once
// Raw pointer input from the platform: the mouse and every touch are pointers. Backends (the
// SDL2 window, the headless script) push events here during PollEvents; the UI event system
// drains them in its dispatch phase. Positions are in render-resolution pixels with the origin
// at the bottom left.
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Vector.h"

namespace engine {

struct PointerInput {
    enum class Type { Down, Move, Up, Cancel };
    Type type = Type::Down;
    int pointerId = 0;  // -1 for the mouse, the finger id for touches
    Vector2 position;
};

class PointerQueue {
  public:
    void Push(const PointerInput& e) { events_.push_back(e); }
    std::vector<PointerInput> Drain() {
        std::vector<PointerInput> out;
        out.swap(events_);
        return out;
    }
    // The same into `out`, whose storage the queue keeps for the next events: draining every
    // frame this way allocates nothing once both buffers are large enough.
    void DrainInto(std::vector<PointerInput>& out) {
        out.clear();
        out.swap(events_);
    }
    bool empty() const { return events_.empty(); }

  private:
    std::vector<PointerInput> events_;
};

}  // namespace engine
