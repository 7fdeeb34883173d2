#pragma once
// The scripted touch of the autoplay demo: once a result list has been shown long enough to
// accept a touch, it presses and releases the screen's centre through the platform's pointer
// queue, as a finger would. (The user's ball itself is played by the computer player that
// the presentation gives it in autoplay.)
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GameScene;

class AutoPlayer : public engine::Component {
  public:
    void SetGame(GameScene* game) { _game = game; }
    // Seconds the list stays up before the touch (the list locks touches for its first second).
    float delay = 1.5f;

    void Update() override;

  private:
    engine::Ref<GameScene> _game;
    double _shownAt = -1;
    int _stage = 0;
};
