#include "engine/platform/Vibration.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

EM_JS(int, pa_vibrate, (int ms), {
    try {
        // Before the first touch the browser refuses (and says so as a console error).
        if (typeof navigator === 'undefined' || !navigator.vibrate) return 0;
        if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
        return navigator.vibrate(ms) ? 1 : 0;
    } catch (e) {
    }
    return 0;
});
#endif

namespace engine {

bool Vibrate(int milliseconds) {
    if (milliseconds <= 0) return false;
#ifdef __EMSCRIPTEN__
    return pa_vibrate(milliseconds) != 0;
#else
    return false;
#endif
}

}  // namespace engine
