#pragma once
// Sound on or off and the volume: the sound section of the settings document, applied to the
// audio system. Every change is stored at once (see SettingsDocument for what happens to a
// stored text that cannot be understood or cannot be replaced). Muting for one run only (the
// command line's --mute) is not stored.
#include <functional>

#include "game/settings/SettingsDocument.h"

class SoundSettings {
  public:
    // The document outlives this.
    explicit SoundSettings(SettingsDocument& document);

    // Loads the document unless its owner already has, and applies the sound values.
    void Load();
    bool muted() const { return _document.values().sound.muted || _mutedForRun; }
    float volume() const { return _document.values().sound.volume; }
    // Stored at once.
    void SetMuted(bool muted);
    void SetVolume(float volume);
    // The sound effects, the music and the vibrations, each on or off alone; stored at once.
    void SetEffects(bool on);
    void SetMusic(bool on);
    void SetVibration(bool on);
    bool effects() const { return _document.values().sound.effects; }
    bool music() const { return _document.values().sound.music; }
    bool vibration() const { return _document.values().sound.vibration; }
    // Silent for this run whatever is stored; a later SetMuted(false) turns the sound on again.
    void MuteForRun();

    // Told after every change (the speaker button shows it).
    std::function<void()> onChanged;
    const SettingsDocument& document() const { return _document; }

  private:
    void Apply() const;

    SettingsDocument& _document;
    bool _mutedForRun = false;
};
