#pragma once
// Sets the engine up on a backend, loads the scene and runs it frame by frame: a window that a
// person plays with the mouse or a touch screen, a headless autoplay run, or a page in a
// browser. The app runs as three steps so that every platform drives the same code: a
// desktop or headless loop calls Frame until it returns false; the browser calls it once per
// animation frame.
//
//   GameApp app(options);
//   if (app.Start(std::move(backend))) while (app.Frame()) {}
//   return app.Finish();
#include <memory>

#include "app/Options.h"

namespace engine {
class Backend;
}

class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();
    // Makes the engine context on the backend and loads the scene. False (with the reason
    // logged) when the game cannot start; Finish then gives the failing exit code.
    bool Start(std::unique_ptr<engine::Backend> backend);
    // One frame. False once the app should end: the window was closed, a quit was asked for or
    // the requested number of levels has ended. A paused backend (a hidden page) runs no frame.
    bool Frame();
    // Prints the benchmark figures when asked for and shuts the engine down. Returns the
    // process exit code.
    int Finish();

private:
    struct State;
    Options options_;
    std::unique_ptr<State> state_;
};
