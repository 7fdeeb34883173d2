/*
 * Reads, checks and writes the one settings text that holds sound, accessibility, language and
 * progress. Load fetches the text from the store, and ReadText sorts it into current, older, newer
 * or bad. That outcome decides what Save may do: write normally, write while handing over the old
 * text to be kept aside, or refuse so that the stored text stays as it is. Text produces the JSON,
 * always in the newest version. Load before changing values, because loading replaces them.
 */
#include "game/settings/SettingsDocument.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/JsonText.h"

using engine::Ctx;

void SettingsDocument::Sound::DescribeFields(engine::FieldList<Sound>& f) {
    f.Add("muted", &Sound::muted);
    f.Add("volume", &Sound::volume);
    f.Add("effects", &Sound::effects);
    f.Add("music", &Sound::music);
    f.Add("vibration", &Sound::vibration);
}

void SettingsDocument::Access::DescribeFields(engine::FieldList<Access>& f) {
    f.Add("colorBlind", &Access::colorBlind);
    f.Add("reducedMotion", &Access::reducedMotion);
    f.Add("textSize", &Access::textSize);
}

void SettingsDocument::Language::DescribeFields(engine::FieldList<Language>& f) {
    f.Add("code", &Language::code);
}

void SettingsDocument::Sections::DescribeFields(engine::FieldList<Sections>& f) {
    // The progress is not listed, since Progress::Read handles it; ReadText takes it out of the
    // document before this description is used.
    f.Add("version", &Sections::version);
    f.Add("sound", &Sections::sound);
    f.Add("access", &Sections::access);
    f.Add("language", &Sections::language);
}

namespace {

void LogError(const std::string& line) {
    // Settings can be handled while no engine context exists, and then there is no log to write
    // to.
    if (engine::EngineContext::HasCurrent()) Ctx().log.Error("[Settings] " + line);
}
void LogInfo(const std::string& line) {
    if (engine::EngineContext::HasCurrent()) Ctx().log.Info("[Settings] " + line);
}

// Values the fields' types allow but the game does not.
void Settle(SettingsDocument::Sections& s) {
    // From here on the values count as the newest version, whatever version the text had.
    s.version = SettingsDocument::kVersion;
    s.sound.volume = std::clamp(s.sound.volume, 0.0f, 1.0f);
    // A stored size that is not offered moves to the closest one that is. At equal distance the
    // size listed first stays, because only a smaller distance replaces it.
    int nearest = SettingsDocument::kTextSizes[0];
    for (int size : SettingsDocument::kTextSizes)
        if (std::abs(size - s.access.textSize) < std::abs(nearest - s.access.textSize)) nearest = size;
    s.access.textSize = nearest;
}

}  // namespace

SettingsDocument::SettingsDocument(engine::SettingsStore store) : _store(std::move(store)) {}

// Writes `out` only when the result is Current or Older; for Newer and Bad it stays untouched. A
// damaged progress alone does not make the text Bad: it is reported through progressProblem, and
// the other sections are still taken.
SettingsDocument::TextKind SettingsDocument::ReadText(const std::string& text, const std::string& fileName,
                                                      Sections& out, std::string* problem,
                                                      std::string* progressProblem) {
    // The version decides how the rest reads; a text that does not parse is reported by the
    // loader below, in its words and with its place.
    nlohmann::json doc;
    engine::JsonProblem parseProblem;
    const bool parsed = engine::ParseJson(text, doc, parseProblem);
    engine::DataError error;
    if (parsed && doc.is_object() && doc.contains("version")) {
        const nlohmann::json& v = doc["version"];
        // A whole number too large for a signed one reads as unsigned.
        const bool whole = v.is_number_integer();
        // Tested as unsigned first, because a value beyond the signed range could come out
        // negative from get<long long>() and be refused as less than 1 instead of being recognised
        // as newer.
        const bool huge = v.is_number_unsigned() && v.get<unsigned long long>() > 1000000;
        if (!whole || (!huge && v.get<long long>() < 1)) {
            error.file = fileName;
            error.pointer = "/version";
            error.message = "the version must be a whole number from 1";
            LogError(error.ToString());
            if (problem) *problem = error.ToString();
            return TextKind::Bad;
        }
        // A newer text is not read even in part. The caller gets only the reason, and Load uses it
        // to block writing.
        if (huge || v.get<long long>() > kVersion) {
            if (problem)
                *problem = "was written by a newer version of the game (settings version " + v.dump() +
                           "; this one reads up to " + std::to_string(kVersion) + ")";
            return TextKind::Newer;
        }
        // Versions 1 to kVersion: every later one only adds sections. The progress is read on
        // its own, so that a fault in it costs only the progress; the rest is read without it.
        static const engine::FieldType type = engine::MakeFieldType<Sections>();
        Sections read;
        std::string withoutProgress;
        if (auto it = doc.find("progress"); it != doc.end()) {
            std::string why;
            if (!Progress::Read(*it, read.progress, why)) {
                engine::DataError damaged;
                damaged.file = fileName;
                damaged.message = "the progress cannot be read (" + why + "); it starts afresh";
                if (progressProblem) *progressProblem = damaged.ToString();
            }
            // Removed whether or not it could be read, so that the loader below does not meet a
            // key that Sections does not describe.
            doc.erase(it);
            withoutProgress = doc.dump();
        }
        // Without a progress section the original text is loaded, so places in error messages fit
        // the stored file. Empty can only mean that nothing was removed, as even an empty object
        // is dumped as "{}".
        const std::string& rest = withoutProgress.empty() ? text : withoutProgress;
        if (!engine::DataLoader::LoadValueText(Ctx().resources(), rest, fileName, type, &read, &error)) {
            if (problem) *problem = error.ToString();
            // The whole text is bad now, so a separate report about the progress would mislead.
            if (progressProblem) progressProblem->clear();
            return TextKind::Bad;
        }
        // Taken before Settle, which overwrites the version.
        const bool older = read.version < kVersion;
        Settle(read);
        out = read;
        return older ? TextKind::Older : TextKind::Current;
    }
    // Version 0: the sound values at the top level.
    static const engine::FieldType soundType = engine::MakeFieldType<Sound>();
    // Only the sound section is filled from such a text; the other sections keep their defaults.
    Sections read;
    if (!engine::DataLoader::LoadValueText(Ctx().resources(), text, fileName, soundType, &read.sound,
                                           &error)) {
        if (problem) *problem = error.ToString();
        return TextKind::Bad;
    }
    Settle(read);
    out = read;
    return TextKind::Older;
}

std::string SettingsDocument::Text(const Sections& values) {
    // Three decimals are all a volume needs, and 0.4 stays "0.4" rather than the float's digits.
    auto rounded = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    nlohmann::ordered_json doc;
    doc["version"] = kVersion;
    auto name = [](auto value) {
        // Enums are stored by name, so reordering their values does not change the meaning of
        // stored files. A value without a name is written as "off".
        if (const auto* names = engine::EnumNames<decltype(value)>::get())
            for (const auto& [n, v] : *names)
                if (v == static_cast<int>(value)) return n;
        return std::string("off");
    };
    doc["sound"] = {{"muted", values.sound.muted},
                    {"volume", rounded(values.sound.volume)},
                    {"effects", values.sound.effects},
                    {"music", values.sound.music},
                    {"vibration", values.sound.vibration}};
    doc["access"] = {{"colorBlind", name(values.access.colorBlind)},
                     {"reducedMotion", name(values.access.reducedMotion)},
                     {"textSize", values.access.textSize}};
    doc["language"] = {{"code", values.language.code}};
    doc["progress"] = values.progress.ToJson();
    return doc.dump(2) + "\n";
}

bool SettingsDocument::Load() {
    // Set even when reading fails, so that a later Save does not load again and throw away the
    // changes made since.
    _loaded = true;
    _storedTextIsBad = false;
    _badText.clear();
    _keepAsItIs.clear();
    _progressDamaged = false;
    _values = Sections{};
    const engine::SettingsStore::ReadResult r = _store.Read();
    // No stored settings is the normal first start: the defaults stand and this counts as success.
    if (r.status == engine::SettingsStore::ReadResult::Missing) return true;
    if (r.status == engine::SettingsStore::ReadResult::Unusable) {
        // A non-empty reason here is what makes Save refuse to write.
        _keepAsItIs = r.error;
        LogError("'" + _store.location() + "' " + r.error +
                 ": it is left as it is, and changes are not stored");
        return false;
    }
    std::string problem, progressProblem;
    switch (ReadText(r.text, _store.location(), _values, &problem, &progressProblem)) {
        case TextKind::Current:
        case TextKind::Older:
            if (!progressProblem.empty()) {
                // Kept aside at the next change, like a text that cannot be understood.
                LogError(progressProblem);
                // The other sections have been read and stay in use; only the progress is fresh.
                // This flag lets ProgressKeeper store that fresh progress as soon as it is made.
                _progressDamaged = true;
                _storedTextIsBad = true;
                _badText = r.text;
                return false;
            }
            return true;
        case TextKind::Newer:
            _keepAsItIs = problem;
            LogError("'" + _store.location() + "' " + problem +
                     ": it is left as it is, and changes are not stored");
            return false;
        case TextKind::Bad:
            // Already logged with its place; kept aside at the next change.
            _storedTextIsBad = true;
            // _values still holds the defaults. The next Save hands this text to the store along
            // with the new one.
            _badText = r.text;
            return false;
    }
    return false;
}

void SettingsDocument::NotStored(const std::string& why) {
    // Kept as well as logged, so the reason can still be asked for after the call.
    _notStored = why;
    LogError(why);
}

bool SettingsDocument::Save() {
    if (!_loaded) Load();
    // Comes before the write, so a newer or unusable file is not replaced by the defaults this run
    // started from.
    if (!_keepAsItIs.empty()) {
        NotStored("the settings are not stored: '" + _store.location() + "' " + _keepAsItIs);
        return false;
    }
    const engine::SettingsStore::WriteResult w =
        _store.Write(Text(_values), _storedTextIsBad ? &_badText : nullptr);
    if (!w.ok) {
        NotStored("the settings are not stored: " + w.error);
        return false;
    }
    if (!w.keptCopy.empty()) LogInfo("the unreadable settings were kept as " + w.keptCopy);
    // Forgotten only after a successful write. After a failed one the unreadable text is still
    // held, and the next Save passes it on again.
    _storedTextIsBad = false;
    _badText.clear();
    _notStored.clear();
    return true;
}
