#pragma once
// Sets the engine up on a backend, loads the scene and runs the frame loop: a window that a
// person plays with the mouse or a touch screen, or a headless autoplay run.
#include <functional>
#include <memory>

#include "app/Options.h"

class GameScene;

class GameApp {
public:
    // Tools that watch a run (balancing runs): `screenWanted` tells before a headless frame
    // whether it must draw the screen; `afterFrame` sees the game after every frame and ends
    // the run by returning false.
    struct Hooks {
        std::function<bool(GameScene&)> screenWanted;
        std::function<bool(GameScene&)> afterFrame;
    };

    explicit GameApp(Options options);
    ~GameApp();
    // Runs until the window closes or the requested number of levels has ended. Returns the
    // process exit code.
    int Run();
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

private:
    struct State;
    Options options_;
    Hooks hooks_;
    std::unique_ptr<State> state_;
};
