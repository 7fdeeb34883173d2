// The native process's run: a window when there is a display, else the headless device, and a
// plain loop over the app's frames. (The web build has its own entry that the browser drives.)
#include <cstdio>
#include <cstdlib>

#include "app/GameApp.h"
#include "engine/platform/Backend.h"

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace

int GameApp::Run() {
    const Options& o = options_;
    auto makeBackend = [&o]() -> std::unique_ptr<engine::Backend> {
        if (!o.headless && HasDisplay()) {
            if (auto window = engine::Backend::CreateDesktop(o.width, o.height, o.fullscreen, "Paint Arena"))
                return window;
            std::fprintf(stderr, "No window could be opened; running the headless autoplay demo instead\n");
        }
        return engine::Backend::CreateHeadless(o.width, o.height);
    };
    if (Start(makeBackend))
        while (Frame()) {
        }
    return Finish();
}
