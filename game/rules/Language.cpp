/*
 * Picks the language code by trying the command line, the setting and the system locale in turn,
 * accepting only codes from one fixed list.
 */
#include "game/rules/Language.h"

#include <algorithm>
#include <cctype>

namespace Language {

const std::vector<std::string>& Supported() {
    static const std::vector<std::string> codes{"en", "ja", "es"};
    return codes;
}

bool IsSupported(const std::string& code) {
    const auto& codes = Supported();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string FromLocaleName(const std::string& name) {
    // The language is the part before the territory, codeset or modifier: ja_JP.UTF-8@x, es-419.
    std::string code;
    for (char c : name) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // The cast is needed because tolower is undefined for negative char values. "ES_mx"
        // becomes "es".
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return IsSupported(code) ? code : "";
}

std::string Choose(const std::string& commandLine, const std::string& setting,
                   const std::string& systemLocale) {
    // The match is exact here: "ja_JP" is refused and the setting decides, since only the system
    // locale is cut down to its language.
    if (IsSupported(commandLine)) return commandLine;
    if (setting != kAuto && IsSupported(setting)) return setting;
    const std::string system = FromLocaleName(systemLocale);
    return system.empty() ? Supported().front() : system;
}

}  // namespace Language
