// The browser's entry: the page passes its query string as command-line flags
// (?seed=5&levels=1&autoplay -> --seed 5 --levels 1 --autoplay), the game starts on the web
// backend, and the browser calls one frame per animation frame. A bad flag or a missing
// WebGL 2 context is reported on the page. ?record=NAME records a replay in the page's memory
// and hands it to the page when the game ends; ?replay=URL plays one (the page fetches it).
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/core/EngineContext.h"
#include "engine/platform/Backend.h"

namespace {

std::unique_ptr<GameApp> g_app;
std::string g_recordFile;  // ?record=NAME: the replay written in the page's memory

// A finished recording goes to the page, which offers it as a download (and keeps it for the
// tests): `paint-arena --replay NAME` plays it natively.
void HandOverRecording() {
    if (g_recordFile.empty()) return;
    std::FILE* f = std::fopen(g_recordFile.c_str(), "rb");
    if (!f) return;
    std::string text;
    char buf[1 << 16];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    EM_ASM(
        {
            if (Module.onReplayRecorded) Module.onReplayRecorded(UTF8ToString($0), UTF8ToString($1));
        },
        g_recordFile.c_str(), text.c_str());
}

void ReportOnPage(const char* what, const std::string& detail) {
    EM_ASM(
        {
            if (Module.onPlatformProblem) Module.onPlatformProblem(UTF8ToString($0), UTF8ToString($1));
        },
        what, detail.c_str());
}

void RunFrame(void*) {
    if (g_app->Frame()) return;
    emscripten_cancel_main_loop();
    int code = g_app->Finish();
    HandOverRecording();
    EM_ASM(
        {
            if (Module.onGameEnded) Module.onGameEnded($0);
        },
        code);
}

}  // namespace

// Read by the page and its tests: game time in seconds (it stands still while the page is
// hidden) and the frames run so far.
extern "C" EMSCRIPTEN_KEEPALIVE double pa_game_time() {
    return engine::EngineContext::HasCurrent() ? engine::Ctx().time.time : -1;
}
extern "C" EMSCRIPTEN_KEEPALIVE double pa_frame_count() {
    return engine::EngineContext::HasCurrent() ? double(engine::Ctx().time.frameCount) : -1;
}

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "paint-arena: %s\n", error.c_str());
        ReportOnPage("bad-flags", error);
        return 2;
    }
    if (options.headless) {
        ReportOnPage("bad-flags", "--headless has no meaning in a browser");
        return 2;
    }
    g_recordFile = options.recordFile;
    g_app = std::make_unique<GameApp>(options);
    if (!g_app->Start([] { return engine::Backend::CreateWeb(); })) {
        ReportOnPage("start-failed", "");
        return g_app->Finish();
    }
    // 0 fps: one frame per requestAnimationFrame; the call returns at once and main ends
    // with the runtime kept alive.
    emscripten_set_main_loop_arg(RunFrame, nullptr, 0, false);
    return 0;
}
