/*
 * Builds a sequence's timeline by giving the shared core a start time for each tween or callback.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/tween/TweenCore.h"

namespace engine {

// The current duration, intervals included, becomes the start: tweens of 1 s and 2 s land at 0 and
// 1, and a Join then also starts at 1.
Sequence& Sequence::Append(Tween t) {
    if (!core_ || !t) return *this;
    float start = core_->duration;
    core_->lastStart = start;
    core_->AddMember(start, t.core());
    return *this;
}

Sequence& Sequence::Join(Tween t) {
    if (!core_ || !t) return *this;
    core_->AddMember(core_->lastStart, t.core());
    return *this;
}

// Leaves lastStart alone, so a later Join still follows the last Append.
Sequence& Sequence::Insert(float atSeconds, Tween t) {
    if (!core_ || !t) return *this;
    core_->AddMember(std::max(0.0f, atSeconds), t.core());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (core_) core_->GrowTo(core_->duration + std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (core_) core_->AddCallback(core_->duration, std::move(fn));
    return *this;
}

}  // namespace engine
