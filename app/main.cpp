#include <cstdio>
#include <cstdlib>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/platform/Backend.h"

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// A window when there is a display and one can be opened, else the headless device.
std::unique_ptr<engine::Backend> ChooseBackend(const Options& options) {
    if (!options.headless && HasDisplay()) {
        auto window = engine::Backend::CreateDesktop(options.width, options.height, options.fullscreen, "Paint Arena");
        if (window) return window;
        std::printf("No window could be opened; running the headless autoplay demo instead\n");
    }
    return engine::Backend::CreateHeadless(options.width, options.height);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "paint-arena: %s\n\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("paint-arena %s\n", PA_VERSION);
        return 0;
    }
    GameApp app(options);
    if (app.Start(ChooseBackend(options)))
        while (app.Frame()) {
        }
    return app.Finish();
}
