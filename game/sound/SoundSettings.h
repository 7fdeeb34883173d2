#pragma once
// Sound on or off and the volume, kept between runs in the platform's settings store as
//   {"muted": false, "volume": 1}
// and applied to the audio system. A stored text that cannot be understood is reported (with the
// place) and left as it is until the next change, which first keeps a copy of it beside.
// Muting for one run only (the command line's --mute) is not stored.
#include <functional>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/scene/Fields.h"

class SoundSettings {
  public:
    struct Values {
        bool muted = false;
        float volume = 1.0f;
        static void DescribeFields(engine::FieldList<Values>& f);
    };

    explicit SoundSettings(engine::SettingsStore store = engine::SettingsStore::Default());

    // Reads the store (a missing one keeps the defaults) and applies the values.
    void Load();
    bool muted() const { return _values.muted || _mutedForRun; }
    float volume() const { return _values.volume; }
    // Stored at once.
    void SetMuted(bool muted);
    void SetVolume(float volume);
    // Silent for this run whatever is stored; a later SetMuted(false) turns the sound on again.
    void MuteForRun();

    // Told after every change (the speaker button shows it).
    std::function<void()> onChanged;
    const engine::SettingsStore& store() const { return _store; }

  private:
    void Apply() const;
    void Save();

    engine::SettingsStore _store;
    Values _values;
    bool _mutedForRun = false;
    bool _storedTextIsBad = false;
};
