#pragma once
// Advances every enabled animator of the context once per frame, after the tweens, by the
// frame's game time. Made on first use by the first animator that is enabled.
#include <vector>

#include "engine/core/EngineContext.h"

namespace engine {

class Animator;

class AnimatorSystem : public EngineSystem {
public:
    static AnimatorSystem& Get();  // of the current context

    void AfterTweens(float deltaTime) override;
    int order() const override { return 0; }

    void Add(Animator* a);
    void Remove(Animator* a);
    size_t animatorCount() const;

private:
    std::vector<Animator*> animators_;
    bool updating_ = false;
};

}  // namespace engine
