/*
 * Picks one raw locale name, copied into a string, from the browser in an Emscripten build or from
 * the process environment otherwise.
 */
#include "engine/platform/SystemLocale.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(char*, pa_navigator_language, (), {
    var name = (typeof navigator !== 'undefined' && navigator.language) || "";
    var n = lengthBytesUTF8(name) + 1;
    var p = _malloc(n);
    stringToUTF8(name, p, n);
    return p;
});
// clang-format on
#endif

namespace engine {

std::string LocaleNameFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
    // An empty value counts as unset: "", null, "ja_JP.UTF-8" gives "ja_JP.UTF-8".
    for (const char* v : {lcAll, lcMessages, lang})
        if (v && *v) return v;
    return "";
}

std::string SystemLocaleName() {
#ifdef __EMSCRIPTEN__
    char* name = pa_navigator_language();
    std::string out = name ? name : "";
    // The script side allocated the buffer with _malloc, so it is freed here, after the copy.
    std::free(name);
    return out;
#else
    return LocaleNameFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
#endif
}

}  // namespace engine
