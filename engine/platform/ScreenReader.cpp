/*
 * Hands each non-empty text first to the single registered listener, then, in web builds, to the
 * page.
 */
#include "engine/platform/ScreenReader.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, pa_announce, (const char* text), {
    if (Module.onAnnounce) Module.onAnnounce(UTF8ToString(text));
});
// clang-format on
#endif

namespace engine {

namespace {
AnnouncementListener g_listener = nullptr;
}

void Announce(const std::string& text) {
    if (text.empty()) return;
    if (g_listener) g_listener(text);
#ifdef __EMSCRIPTEN__
    pa_announce(text.c_str());
#endif
}

bool AnnouncementsWanted() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    // Here the listener is the only receiver, so the answer changes as one is set or cleared.
    return g_listener != nullptr;
#endif
}

void SetAnnouncementListener(AnnouncementListener listener) {
    g_listener = listener;
}

}  // namespace engine
