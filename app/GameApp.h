#pragma once
// Sets the engine up on a backend, loads the scene and runs it frame by frame: a window that a
// person plays with the mouse or a touch screen, a headless autoplay run, or a page in a
// browser. The app runs as three steps so that every platform drives the same code: Run (a
// desktop or headless process) calls Frame until it returns false; the browser calls it once
// per animation frame.
//
//   GameApp app(options);
//   if (app.Start(makeBackend)) while (app.Frame()) {}
//   return app.Finish();
#include <functional>
#include <memory>

#include "app/Options.h"

class IGame;
namespace engine {
class Backend;
}

class GameApp {
  public:
    // Tools that watch a run (balancing runs): `screenWanted` tells before a headless frame
    // whether it must draw the screen; `afterFrame` sees the game after every frame and ends
    // the run by returning false.
    struct Hooks {
        std::function<bool(IGame&)> screenWanted;
        std::function<bool(IGame&)> afterFrame;
    };

    using BackendFactory = std::function<std::unique_ptr<engine::Backend>()>;

    explicit GameApp(Options options);
    ~GameApp();
    // A window when there is a display and one opens, else headless; runs until the window
    // closes or the requested number of levels has ended. Returns the process exit code.
    // (Native builds only: the browser drives the three steps below itself.)
    int Run();

    // Makes the engine context, the backend (from the factory, once the command line's files
    // have been checked) and loads the scene. False (with the reason logged) when the game
    // cannot start; Finish then gives the failing exit code.
    bool Start(const BackendFactory& makeBackend);
    // One frame. False once the app should end: the window was closed, a quit was asked for,
    // a replay ran out or the requested number of levels has ended. A paused backend (a
    // hidden page) runs no frame.
    bool Frame();
    // Prints the benchmark figures when asked for, finishes a recording and shuts the engine
    // down. Returns the process exit code.
    int Finish();
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  private:
    struct State;
    // Runs one game frame (the screen drawn or not); false once the app should end.
    bool GameFrame(bool drawScreen);
    Options options_;
    Hooks hooks_;
    std::unique_ptr<State> state_;
};
