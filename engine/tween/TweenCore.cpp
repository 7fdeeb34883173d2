#include "engine/tween/TweenCore.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace engine::detail {

namespace {
// Play time is summed from float frame steps; an end that falls exactly on a frame must not
// slip a frame through rounding.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

bool TweenCore::LinkLost() const {
    if (linkId == 0) return false;
    return !linkTable || !linkTable->IsAlive(linkId) || linkObject->isDestroyed();
}

void TweenCore::Goto(float to) {
    if (!active()) return;
    if (LinkLost()) {
        Kill(false);
        return;
    }
    if (inGoto_) return;  // moved from inside its own callbacks: ignored
    inGoto_ = true;
    position = to;
    if (position + kTimeEpsilon < delay) {
        inGoto_ = false;
        return;
    }
    if (!started) {
        started = true;
        if (onStart) onStart();
    }
    const float t = position - delay;
    const bool done = t + kTimeEpsilon >= duration;
    elapsed = done ? duration : std::max(t, 0.0f);
    const float eased = EaseValue(ease, duration > 0 ? elapsed / duration : 1.0f);
    if (isSequence)
        DriveMembers(std::clamp(eased * duration, 0.0f, duration));
    else if (apply)
        apply(eased);
    if (killed) {
        inGoto_ = false;
        return;
    }
    if (onUpdate) onUpdate();
    inGoto_ = false;
    if (killed) return;
    if (!done) {
        if (completeRequested_) {  // Kill(true) from inside a callback of this tween
            completeRequested_ = false;
            Goto(totalTime());
        }
        return;
    }
    completed = true;
    if (onComplete) {
        auto fn = onComplete;  // the callback may replace the handle's callbacks
        fn();
    }
}

void TweenCore::Kill(bool complete) {
    if (!active()) return;
    if (complete && !LinkLost()) {
        if (inGoto_) {
            completeRequested_ = true;
            return;
        }
        Goto(totalTime());
        if (active()) killed = true;  // a callback moved it back; it still ends here
        return;
    }
    killed = true;
    for (auto& m : members)
        if (m.tween) m.tween->Kill(false);
}

void TweenCore::DriveMembers(float sequenceTime) {
    // By index and by copy: a member's callback may add members or kill the sequence.
    for (size_t i = 0; i < members.size(); ++i) {
        if (killed) return;
        const float start = members[i].start;
        if (start > sequenceTime + kTimeEpsilon) continue;
        if (auto t = members[i].tween) {
            if (t->active()) t->Goto(std::min(sequenceTime - start, t->totalTime()));
        } else if (!members[i].fired) {
            members[i].fired = true;
            auto fn = members[i].callback;
            if (fn) fn();
        }
    }
}

void TweenCore::AddMember(float start, std::shared_ptr<TweenCore> member) {
    if (!member || member.get() == this) return;
    member->inSequence = true;
    GrowTo(start + member->totalTime());
    members.push_back(Member{start, std::move(member), {}, false});
}

void TweenCore::AddCallback(float start, std::function<void()> fn) {
    GrowTo(start);
    members.push_back(Member{start, nullptr, std::move(fn), false});
}

}  // namespace engine::detail
