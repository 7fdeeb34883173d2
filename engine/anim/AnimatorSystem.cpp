/*
 * Keeps a duplicate-free list of animators and updates them in the order they were added. While a
 * pass runs, Remove only nulls the entry, so the positions the loop has yet to visit do not shift.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

void AnimatorSystem::Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimatorSystem::Remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    if (updating_)
        *it = nullptr;  // compacted after the pass
    else
        animators_.erase(it);
}

size_t AnimatorSystem::animatorCount() const {
    return static_cast<size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::AfterTweens(float deltaTime) {
    updating_ = true;
    // Animators enabled during the pass wait for the next frame.
    const size_t n = animators_.size();
    // Indexed rather than iterated, because an Add from inside Update may reallocate the vector.
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->Update(deltaTime);
    updating_ = false;
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

}  // namespace engine
