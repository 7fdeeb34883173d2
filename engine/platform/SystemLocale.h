#pragma once
// The language the device's user reads, as the platform names it: the browser's
// navigator.language ("ja", "es-419"), or natively the locale for messages from the
// environment in POSIX order (LC_ALL, then LC_MESSAGES, then LANG: "ja_JP.UTF-8", "C").
// "" when none is set.
#include <string>

namespace engine {

std::string SystemLocaleName();
// The environment's rule alone, for tests: the first of the three that is set and not empty.
std::string LocaleNameFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace engine
