/*
 * Loads texts and lists from a JSON object and answers lookups by key. A translation holds the
 * default language's table as its fallback, so a lookup tries its own entries, then the
 * fallback's, and last returns the key or the caller's list. Lookups are const but remember which
 * gaps they have logged, so that text asked for repeatedly does not flood the log.
 */
#include "game/rules/StringTable.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "game/rules/DataFile.h"

using nlohmann::json;

StringTable StringTable::Load(engine::Resources& res, const std::string& path) {
    StringTable t;
    t._fileName = path + ".json";
    json doc;
    if (DataFile::Read(res, path, doc)) t.Read(doc);
    return t;
}

StringTable StringTable::LoadLanguage(engine::Resources& res, const std::string& code) {
    if (code == DefaultLanguage) return Load(res);
    StringTable t = Load(res, "Strings/" + code);
    t._language = code;
    // The fallback comes from Load and has no fallback of its own, so a lookup goes at most one
    // table further.
    t._fallback = std::make_shared<const StringTable>(Load(res));
    return t;
}

StringTable StringTable::LoadText(const std::string& text, const std::string& fileName) {
    StringTable t;
    t._fileName = fileName;
    json doc;
    if (DataFile::Parse(text, fileName, doc)) t.Read(doc);
    return t;
}

void StringTable::Read(const json& doc) {
    if (!doc.is_object()) {
        // The table stays empty but usable: lookups go to the fallback or give back the key.
        DataFile::Report(_fileName, "", "a string table is an object of key to text");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string at = DataFile::Child("", it.key());
        if (it.value().is_string()) {
            _texts[it.key()] = it.value().get<std::string>();
            continue;
        }
        // The emptiness test is needed because all_of is true for an empty list.
        if (it.value().is_array() && !it.value().empty() &&
            std::all_of(it.value().begin(), it.value().end(), [](const json& v) { return v.is_string(); })) {
            auto& list = _lists[it.key()];
            for (const json& v : it.value()) list.push_back(v.get<std::string>());
            continue;
        }
        DataFile::Report(_fileName, at,
                         "a text, or a list of one or more texts, is needed; the key is left out");
    }
}

void StringTable::ReportMissing(const std::string& key) const {
    // insert reports false for a key already in the set. Both report methods share the set, so a
    // key is logged once per table whichever way it was missed.
    if (!_reported.insert(key).second) return;
    if (engine::EngineContext::HasCurrent())
        engine::Ctx().log.Error("[Strings] " + _fileName + " has no text for \"" + key +
                                "\"; the key is shown");
}

void StringTable::ReportFallback(const std::string& key) const {
    if (!_reported.insert(key).second) return;
    if (engine::EngineContext::HasCurrent())
        engine::Ctx().log.Error("[Strings] " + _fileName + " has no text for \"" + key +
                                "\"; the English text is shown");
}

std::string StringTable::Get(const std::string& key) const {
    auto it = _texts.find(key);
    if (it != _texts.end()) return it->second;
    // Checking the fallback before asking it means that a key both tables lack is reported under
    // this table's file name, not the fallback's.
    if (_fallback && _fallback->_texts.count(key)) {
        ReportFallback(key);
        return _fallback->Get(key);
    }
    ReportMissing(key);
    return key;
}

std::string StringTable::Format(const std::string& key,
                                const std::vector<std::pair<std::string, std::string>>& values) const {
    std::string text = Get(key);
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // "{n}th" with n = 4 becomes "4th". A place with no matching value, or a brace that is
        // never closed, is copied as it stands. Inserted values go straight to out and are not
        // scanned again, so braces inside them stay literal.
        if (text[i] == '{') {
            const size_t close = text.find('}', i + 1);
            if (close != std::string::npos) {
                const std::string name = text.substr(i + 1, close - i - 1);
                auto v = std::find_if(values.begin(), values.end(),
                                      [&](const auto& p) { return p.first == name; });
                if (v != values.end()) {
                    out += v->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

std::vector<std::string> StringTable::List(const std::string& key,
                                           const std::vector<std::string>& fallback) const {
    // Only lists are searched: a key that holds a single text counts as missing here.
    auto it = _lists.find(key);
    if (it != _lists.end()) return it->second;
    if (_fallback && _fallback->_lists.count(key)) {
        ReportFallback(key);
        return _fallback->List(key, fallback);
    }
    ReportMissing(key);
    return fallback;
}
