#pragma once
// Advances every running tween once per frame by game time (or unscaled time for tweens that
// ask for it). Tweens added while it runs (by a tween's callback) wait for the next frame.
#include <memory>
#include <vector>

namespace engine {

namespace detail {
class TweenCore;
}

class TweenManager {
  public:
    TweenManager();
    ~TweenManager();

    void Update(float deltaTime, float unscaledDeltaTime);
    // Kills every tween silently (no callbacks).
    void KillAll();

    void Add(std::shared_ptr<detail::TweenCore> tween);
    // Tweens the manager itself still advances (sequence members not counted).
    size_t activeCount() const;

  private:
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    std::vector<std::shared_ptr<detail::TweenCore>> running_;  // reused each frame
};

}  // namespace engine
