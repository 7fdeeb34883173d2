/*
 * Connects game code to the mixer: it turns resource paths into clip and song indices, and passes
 * playback and gain changes on. Loading reads a description, checks it, renders it at the mixer's
 * sample rate and caches the resulting index by path, failures included. An output is always
 * present, the silent one at first, so calls need no null check. Mute, volume and music settings
 * are kept here and combined into the gains the mixer receives.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/Music.h"
#include "engine/audio/RecordingOutput.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"

namespace engine {

AudioSystem::AudioSystem(MixerDef def) : mixer_(def), output_(std::make_unique<SilentOutput>()) {
    std::string unused;
    output_->Start(mixer_, unused);
}

AudioSystem::~AudioSystem() {
    // Stops the pulling while the mixer is still alive, before the members are destroyed.
    output_->Stop();
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output, Log& log) {
    // The old output stops before the new one starts, so two outputs never pull from the mixer at
    // once.
    output_->Stop();
    output_ = output ? std::move(output) : std::make_unique<SilentOutput>();
    std::string error;
    if (!output_->Start(mixer_, error)) {
        log.Info("[Audio] No audio device (" + (error.empty() ? std::string("unknown reason") : error) +
                 "): running silent");
        output_ = std::make_unique<SilentOutput>();
        output_->Start(mixer_, error);
    }
}

int AudioSystem::Load(const std::string& path, DataError* error) {
    // A failed path is found here too, as -1, so a bad file is neither read nor logged again. The
    // error argument is filled only by the call that did the loading.
    if (auto it = loaded_.find(path); it != loaded_.end()) return it->second;
    int index = -1;
    DataError e;
    ClipDesc desc;
    static const FieldType type = MakeFieldType<ClipDesc>();
    if (DataLoader::LoadValue(Ctx().resources(), path, type, &desc, &e)) {
        if (std::string pointer, message; !desc.Validate(pointer, message)) {
            e = DataError{path + ".json", pointer, 0, 0, message};
            Ctx().log.Error(e.ToString());
        } else {
            index = mixer_.AddClip(RenderClip(desc, mixer_.sampleRate(), path));
            if (index < 0) {
                e = DataError{path + ".json", "", 0, 0, "too many sound effects"};
                Ctx().log.Error(e.ToString());
            }
        }
    }
    if (index < 0 && error) *error = e;
    loaded_[path] = index;
    return index;
}

int AudioSystem::LoadMusic(const std::string& path, DataError* error) {
    if (auto it = songs_.find(path); it != songs_.end()) return it->second;
    int index = -1;
    DataError e;
    MusicDesc desc;
    static const FieldType type = MakeFieldType<MusicDesc>();
    if (DataLoader::LoadValue(Ctx().resources(), path, type, &desc, &e)) {
        auto song = std::make_shared<Song>();
        if (std::string pointer, message; !CompileSong(desc, *song, pointer, message)) {
            e = DataError{path + ".json", pointer, 0, 0, message};
        } else {
            song->name = path;
            std::vector<int> clips;
            for (const InstrumentDesc& inst : desc.instruments)
                clips.push_back(
                    mixer_.AddClip(RenderClip(inst.sound, mixer_.sampleRate(), path + "#" + inst.name)));
            // A note's instrument is a position in the description's list, and clips was filled in
            // that same order. Notes must carry mixer clip indices before the song is handed over.
            for (SongNote& n : song->notes) n.clip = clips[static_cast<size_t>(n.instrument)];
            index = mixer_.AddSong(song);
            if (index < 0) e = DataError{path + ".json", "", 0, 0, "too many sounds or pieces of music"};
        }
        if (index < 0) Ctx().log.Error(e.ToString());
    }
    if (index < 0 && error) *error = e;
    songs_[path] = index;
    return index;
}

void AudioSystem::PlayMusic(int song, int then) {
    // A song that failed to load is ignored, leaving the current music as it is.
    if (song >= 0) mixer_.PlayMusic(song, then);
}

void AudioSystem::SetMusicLevel(float level) {
    musicLevel_ = std::clamp(level, 0.0f, 1.0f);
    // The level is remembered while music is off: set to 0.6 and disabled, the mixer gets 0, and
    // enabling sends 0.6 again.
    mixer_.SetMusicGain(musicEnabled_ ? musicLevel_ : 0.0f);
}

void AudioSystem::SetMusicEnabled(bool enabled) {
    musicEnabled_ = enabled;
    SetMusicLevel(musicLevel_);
}

float AudioSystem::NextVariation() {
    // splitmix64: the effects' own small generator, apart from the game's draws.
    uint64_t z = (variation_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1u << 24);
}

void AudioSystem::Play(int effect, float gain, float pitch) {
    if (muted_ || !effectsEnabled_ || effect < 0) return;
    if (const AudioClip* clip = mixer_.clip(effect)) {
        // Pitch varies both ways, gain only downwards: a pitch spread of 0.1 with a draw of 0.75
        // gives a factor of 1.05. A draw is made only for a nonzero spread, so changing a clip's
        // spreads shifts the variations of later effects under the same seed.
        if (clip->pitchSpread > 0) pitch *= 1.0f + clip->pitchSpread * (2.0f * NextVariation() - 1.0f);
        if (clip->gainSpread > 0) gain *= 1.0f - clip->gainSpread * NextVariation();
    }
    mixer_.Play(effect, gain, pitch);
}

void AudioSystem::SetMuted(bool muted) {
    muted_ = muted;
    ApplyMaster();
}

void AudioSystem::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyMaster();
}

void AudioSystem::ApplyMaster() {
    // Muting leaves volume_ untouched, so unmuting restores it, and a volume set while muted takes
    // effect then.
    mixer_.SetMasterGain(muted_ ? 0.0f : volume_);
}

RecordingOutput* AudioSystem::recording() {
    // Null when another kind of output is in use.
    return dynamic_cast<RecordingOutput*>(output_.get());
}

}  // namespace engine
