#pragma once
// Advances every enabled animator of the context once per frame, after the tweens, by the
// frame's game time. Made by the context.
#include <vector>

#include "engine/core/EngineContext.h"

namespace engine {

class Animator;

class AnimatorSystem {
  public:
    void AfterTweens(float deltaTime);

    void Add(Animator* a);
    void Remove(Animator* a);
    size_t animatorCount() const;

  private:
    std::vector<Animator*> animators_;
    bool updating_ = false;
};

}  // namespace engine
