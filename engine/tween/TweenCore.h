#pragma once
// The state of one tween or sequence, shared by its handles and the tween manager. Kept apart
// from the easing curves, which are pure functions (Easing.h).
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Easing.h"

namespace engine {

class ObjectTable;
class SceneObject;

namespace detail {

class TweenCore {
  public:
    // Time on the tween's own clock, delay included, at which it has played through.
    float totalTime() const { return delay + duration; }
    bool active() const { return !killed && !completed; }

    // Moves the tween to `position` seconds on its own clock (delay included) and applies the
    // value there; fires OnUpdate, then OnComplete when the end is reached.
    void Goto(float position);
    void Advance(float dt) { Goto(position + dt); }
    // Kill(false): stops where it stands, no callbacks. Kill(true): jumps to the end first.
    void Kill(bool complete);
    // The linked scene object is gone or about to go.
    bool LinkLost() const;

    // Sequence building.
    void AddMember(float start, std::shared_ptr<TweenCore> member);
    void AddCallback(float start, std::function<void()> fn);
    void GrowTo(float end) {
        if (end > duration) duration = end;
    }

    float duration = 0;
    float delay = 0;
    float position = 0;  // delay included
    float elapsed = 0;   // play time, delay excluded, at most duration
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool inSequence = false;  // driven by its sequence, not by the manager

    // Called once when play begins (after the delay): captures start values.
    std::function<void()> onStart;
    // Applies the eased progress (0 at the start, 1 at the end; may overshoot).
    std::function<void(float eased)> apply;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // Link to a scene object (by instance id, so that a destroyed object is recognised).
    const ObjectTable* linkTable = nullptr;
    SceneObject* linkObject = nullptr;
    int linkId = 0;

    // Sequence members, in the order they were added.
    struct Member {
        float start = 0;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
        bool fired = false;
    };
    bool isSequence = false;
    std::vector<Member> members;
    float lastStart = 0;  // start of the member most recently appended or joined

  private:
    void DriveMembers(float sequenceTime);
    bool inGoto_ = false;
    bool completeRequested_ = false;
};

}  // namespace detail
}  // namespace engine
