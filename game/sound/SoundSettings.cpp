#include "game/sound/SoundSettings.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineContext.h"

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
    _document.values().sound.volume = std::clamp(volume, 0.0f, 1.0f);
    _document.Save();
    Apply();
}

void SoundSettings::MuteForRun() {
    _mutedForRun = true;
    Apply();
}

void SoundSettings::Apply() const {
    Ctx().audio().SetMuted(muted());
    Ctx().audio().SetVolume(volume());
    if (onChanged) onChanged();
}
