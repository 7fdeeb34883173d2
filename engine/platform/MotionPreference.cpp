/*
 * Asks the browser afresh on each call and caches nothing; builds without Emscripten answer false.
 */
#include "engine/platform/MotionPreference.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(int, pa_prefers_reduced_motion, (), {
    try {
        // A missing matchMedia gives 0, as does one that throws.
        return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
    } catch (e) {
    }
    return 0;
});
// clang-format on
#endif

namespace engine {

bool SystemPrefersReducedMotion() {
#ifdef __EMSCRIPTEN__
    return pa_prefers_reduced_motion() != 0;
#else
    return false;
#endif
}

}  // namespace engine
