/*
 * Holds the running tweens and moves each one on by the frame's scaled or unscaled step. Update
 * walks a snapshot of the list, then sweeps out what has ended or now belongs to a sequence.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/tween/TweenCore.h"

namespace engine {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
    if (tween) tweens_.push_back(std::move(tween));
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // A copy keeps every tween alive while callbacks run, even if one calls KillAll.
    running_.assign(tweens_.begin(), tweens_.end());
    // Checked right before each step, because an earlier tween's callback may have killed this one
    // or put it in a sequence.
    for (auto& t : running_)
        if (t->active() && !t->inSequence) t->Advance(t->unscaled ? unscaledDeltaTime : deltaTime);
    running_.clear();
    // Tweens added by callbacks are in this list but not in the snapshot, so they stay for the
    // next update.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const auto& t) { return !t->active() || t->inSequence; }),
                  tweens_.end());
}

void TweenManager::KillAll() {
    auto all = std::move(tweens_);
    tweens_.clear();
    for (auto& t : all) t->Kill(false);
}

size_t TweenManager::activeCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const auto& t) { return t->active() && !t->inSequence; }));
}

}  // namespace engine
