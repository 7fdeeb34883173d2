#pragma once
// Advances every running tween once per frame by game time (or unscaled time for tweens that
// ask for it).
namespace engine {

class TweenManager {
public:
    void Update(float deltaTime, float unscaledDeltaTime);
    void KillAll();
};

}  // namespace engine
