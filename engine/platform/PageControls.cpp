/*
 * Carries panel descriptions out to the page and control changes back in, through one remembered
 * text and one handler, both process-wide.
 */
#include "engine/platform/PageControls.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, pa_mirror_page_controls, (const char* json), {
    if (Module.onPageControls) Module.onPageControls(UTF8ToString(json));
});
// clang-format on
#endif

namespace engine {

namespace {
std::string g_mirrored;
PageControlHandler g_handler;
}  // namespace

void MirrorPageControls(const std::string& json) {
    // A repeat of the last text stops here, without another call into the page.
    if (json == g_mirrored) return;
    g_mirrored = json;
#ifdef __EMSCRIPTEN__
    pa_mirror_page_controls(json.c_str());
#endif
}

const std::string& MirroredPageControls() {
    return g_mirrored;
}

void SetPageControlHandler(PageControlHandler handler) {
    g_handler = std::move(handler);
}

void PageControlChanged(int control, int value) {
    if (g_handler) g_handler(control, value);
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// C linkage keeps the name unmangled for the page; KEEPALIVE stops the linker dropping it as
// unreferenced.
extern "C" EMSCRIPTEN_KEEPALIVE void pa_page_control(int control, int value) {
    engine::PageControlChanged(control, value);
}
#endif
