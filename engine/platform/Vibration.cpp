/*
 * Both entry points funnel into Request, which checks the shared on/off flag, tells the listener
 * and then asks the browser. Outside an Emscripten build the listener still hears the request, but
 * the result is false. The pattern is passed as a pointer valid only during the call.
 */
#include "engine/platform/Vibration.h"

#include <algorithm>
#include <array>
#include <atomic>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(int, pa_vibrate, (const int* pattern, int count), {
    try {
        // Before the first touch the browser refuses (and says so as a console error).
        if (typeof navigator === 'undefined' || !navigator.vibrate) return 0;
        if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
        const list = [];
        // HEAP32 is indexed in 4-byte ints, so the byte address is divided by four: 4096 becomes
        // index 1024.
        for (let i = 0; i < count; ++i) list.push(HEAP32[(pattern >> 2) + i]);
        return navigator.vibrate(list.length === 1 ? list[0] : list) ? 1 : 0;
    } catch (e) {
    }
    return 0;
});
// clang-format on
#endif

namespace engine {

namespace {
VibrationListener g_listener = nullptr;
std::atomic<bool> g_enabled{true};

bool Request(const int* pattern, int count) {
    // A leading zero drops the whole pattern: {0, 50, 100} reaches neither listener nor browser.
    if (count <= 0 || pattern[0] <= 0 || !g_enabled.load(std::memory_order_relaxed)) return false;
    if (g_listener) g_listener(pattern, count);
#ifdef __EMSCRIPTEN__
    return pa_vibrate(pattern, count) != 0;
#else
    return false;
#endif
}
}  // namespace

bool Vibrate(int milliseconds) {
    return Request(&milliseconds, 1);
}

bool VibratePattern(std::initializer_list<int> pattern) {
    std::array<int, 16> list{};
    const int count = static_cast<int>(std::min<size_t>(pattern.size(), list.size()));
    std::copy_n(pattern.begin(), count, list.begin());
    // Negatives become 0 instead of being removed, so later entries keep their on or off place:
    // {50, -10, 50} becomes {50, 0, 50}.
    for (int i = 0; i < count; ++i) list[static_cast<size_t>(i)] = std::max(0, list[static_cast<size_t>(i)]);
    return Request(list.data(), count);
}

void SetVibrationListener(VibrationListener listener) {
    g_listener = listener;
}

void SetVibrationEnabled(bool enabled) {
    g_enabled.store(enabled, std::memory_order_relaxed);
}

bool VibrationEnabled() {
    return g_enabled.load(std::memory_order_relaxed);
}

}  // namespace engine
