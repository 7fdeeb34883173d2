/*
 * Keeps the mute flag and volume in memory, in the settings store and in the audio system. Load
 * parses the stored text and applies it. Each setter changes the values, saves, then applies, so a
 * failed save still changes what is heard. _storedTextIsBad links Load to Save: it makes the next
 * save copy the unreadable text first.
 */
#include "game/sound/SoundSettings.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/DataLoader.h"

using engine::Ctx;

void SoundSettings::Values::DescribeFields(engine::FieldList<Values>& f) {
    f.Add("muted", &Values::muted);
    f.Add("volume", &Values::volume);
}

SoundSettings::SoundSettings(engine::SettingsStore store) : _store(std::move(store)) {}

void SoundSettings::Load() {
    std::string error;
    auto text = _store.Read(&error);
    if (!text && !error.empty()) Ctx().log.Error("[SoundSettings] " + _store.location() + " " + error);
    if (text) {
        static const engine::FieldType type = engine::MakeFieldType<Values>();
        // Parsed into a local, so a text that fails to load leaves the current values untouched.
        Values read;
        engine::DataError e;
        // The loader reports a bad text with the file and the place in the log.
        if (engine::DataLoader::LoadValueText(Ctx().resources(), *text, _store.location(), type, &read, &e)) {
            read.volume = std::clamp(read.volume, 0.0f, 1.0f);
            _values = read;
            _storedTextIsBad = false;
        } else {
            _storedTextIsBad = true;
        }
    }
    Apply();
}

void SoundSettings::SetMuted(bool muted) {
    _values.muted = muted;
    // Without this, a run started muted would stay silent after the user turns the sound on.
    if (!muted) _mutedForRun = false;
    Save();
    Apply();
}

void SoundSettings::SetVolume(float volume) {
    _values.volume = std::clamp(volume, 0.0f, 1.0f);
    Save();
    Apply();
}

void SoundSettings::MuteForRun() {
    // No Save here, and Save writes _values.muted rather than muted(), so this flag stays out of
    // the store.
    _mutedForRun = true;
    Apply();
}

void SoundSettings::Apply() const {
    Ctx().audio().SetMuted(muted());
    Ctx().audio().SetVolume(_values.volume);
    if (onChanged) onChanged();
}

void SoundSettings::Save() {
    std::string error;
    if (_storedTextIsBad) {
        if (!_store.KeepCopy(&error)) {
            Ctx().log.Error("[SoundSettings] " + error + "; the settings are not stored");
            // Leaves before the write, so the uncopied text is not overwritten; the flag stays set
            // and the next change tries again.
            return;
        }
        Ctx().log.Info("[SoundSettings] the unreadable settings were kept as " + _store.location() + ".bad");
        _storedTextIsBad = false;
    }
    char text[96];
    std::snprintf(text, sizeof text, "{\"muted\": %s, \"volume\": %.3g}\n", _values.muted ? "true" : "false",
                  static_cast<double>(_values.volume));
    if (!_store.Write(text, &error)) Ctx().log.Error("[SoundSettings] " + error);
}
