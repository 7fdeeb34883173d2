#include "game/sound/SoundSettings.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/platform/Vibration.h"

using engine::Ctx;

SoundSettings::SoundSettings(SettingsDocument& document) : _document(document) {}

void SoundSettings::Load() {
    if (!_document.loaded()) _document.Load();
    Apply();
}

void SoundSettings::SetMuted(bool muted) {
    _document.values().sound.muted = muted;
    if (!muted) _mutedForRun = false;
    _document.Save();
    Apply();
}

void SoundSettings::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // A slider reports every move; a write (synced to disk) is made only for a new value.
    if (volume != _document.values().sound.volume) {
        _document.values().sound.volume = volume;
        _document.Save();
    }
    Apply();
}

void SoundSettings::SetEffects(bool on) {
    _document.values().sound.effects = on;
    _document.Save();
    Apply();
}

void SoundSettings::SetMusic(bool on) {
    _document.values().sound.music = on;
    _document.Save();
    Apply();
}

void SoundSettings::SetVibration(bool on) {
    _document.values().sound.vibration = on;
    _document.Save();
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
    Ctx().audio().SetVolume(volume());
    // Only a change is passed on: the music's level is set again when it is switched.
    if (Ctx().audio().effectsEnabled() != effects()) Ctx().audio().SetEffectsEnabled(effects());
    if (Ctx().audio().musicEnabled() != music()) Ctx().audio().SetMusicEnabled(music());
    engine::SetVibrationEnabled(vibration());
    if (onChanged) onChanged();
}
