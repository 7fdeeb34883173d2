#pragma once
// Which string table the game shows: English, Japanese or Spanish. The command line's --lang
// wins, then the settings document's choice unless it is "auto", then the system's language;
// anything else, a C or POSIX locale among them, is English.
#include <string>
#include <vector>

namespace Language {

inline constexpr const char* kAuto = "auto";

// The codes with a string table, English first.
const std::vector<std::string>& Supported();
bool IsSupported(const std::string& code);
// The supported code of a locale or browser language name ("ja_JP.UTF-8", "es-419", "ja");
// "" for C, POSIX and any language without a table.
std::string FromLocaleName(const std::string& name);
// The code to show: `commandLine` (a code, or ""), else `setting` (a code or "auto"), else the
// system's locale name; English when none of them names a supported language.
std::string Choose(const std::string& commandLine, const std::string& setting,
                   const std::string& systemLocale);

}  // namespace Language
