#pragma once
// Every text the player reads, as data: one table per language (assets/Strings/en.json), an
// object of key to text, or to a list of texts for the keys that name several.
//
//   {"result.title": "RESULT", "rank.other": "{n}th", "opponent.names": ["Bob", "James"]}
//
// A text may hold "{name}" places that Format fills in. A key the table lacks shows as the key
// itself (so the gap is seen, and the screen never goes blank), and is logged once.
//
// A translation (Strings/ja.json, Strings/es.json) holds the same keys; one that lacks a key
// shows the English text of it instead, and logs that once.
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Resources;
}

class StringTable {
  public:
    static constexpr const char* DefaultPath = "Strings/en";
    static constexpr const char* DefaultLanguage = "en";

    // The table of a language code ("en", "ja", "es"): Strings/CODE, falling back to English
    // for each key it lacks.
    static StringTable LoadLanguage(engine::Resources& res, const std::string& code);

    // The table of the file at resource path `path`; faults are logged, a bad entry is left out.
    static StringTable Load(engine::Resources& res, const std::string& path = DefaultPath);
    // The same from a text; `fileName` is used in messages.
    static StringTable LoadText(const std::string& text, const std::string& fileName);

    // The text of `key`; the key itself when the table lacks it.
    std::string Get(const std::string& key) const;
    // The text of `key` with each "{name}" replaced by its value.
    std::string Format(const std::string& key,
                       const std::vector<std::pair<std::string, std::string>>& values) const;
    // The English text of `key`, whatever the table's language.
    std::string EnglishText(const std::string& key) const {
        return _fallback ? _fallback->Get(key) : Get(key);
    }
    // The texts of a key that names several; `fallback` when the table lacks it.
    std::vector<std::string> List(const std::string& key,
                                  const std::vector<std::string>& fallback = {}) const;

    // The table's own keys (a fallback's are not counted).
    bool Has(const std::string& key) const { return _texts.count(key) || _lists.count(key); }
    const std::string& fileName() const { return _fileName; }
    // The language code of the table ("en" unless loaded by LoadLanguage).
    const std::string& language() const { return _language; }

  private:
    void Read(const nlohmann::json& doc);
    void ReportMissing(const std::string& key) const;
    void ReportFallback(const std::string& key) const;

    std::string _fileName;
    std::string _language = DefaultLanguage;
    // English, for a translation's missing keys.
    std::shared_ptr<const StringTable> _fallback;
    std::map<std::string, std::string> _texts;
    std::map<std::string, std::vector<std::string>> _lists;
    // The missing keys already logged.
    mutable std::set<std::string> _reported;
};
