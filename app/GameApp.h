#pragma once
// Sets the engine up on a backend, loads the scene and runs the frame loop: a window that a
// person plays with the mouse or a touch screen, or a headless autoplay run.
#include <memory>

#include "app/Options.h"

class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();
    // Runs until the window closes or the requested number of levels has ended. Returns the
    // process exit code.
    int Run();

private:
    struct State;
    Options options_;
    std::unique_ptr<State> state_;
};
