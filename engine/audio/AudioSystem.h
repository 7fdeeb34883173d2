#pragma once
// The engine's sound: a mixer, its output and the effects loaded so far. Effects are data
// files under assets/Audio/ (see ClipDesc.h), loaded by resource path and rendered once;
// playing one only queues a command for the mixer and returns at once.
//
// Every context has one, Ctx().audio(), silent until a backend gives it an output:
//   ctx.audio().SetOutput(std::make_unique<RecordingOutput>(), ctx.log);
//   int fling = Ctx().audio().Load("Audio/Fling");   // -1 (the reason logged) when the file is bad
//   Ctx().audio().Play(fling, 0.7f, 1.1f);
//
// Music (see Music.h) is loaded the same way and played under the effects at its own gain:
//   int play = audio.LoadMusic("Audio/Music/Play");
//   audio.PlayMusic(play);
//
// Muted, nothing new starts and the output fades to silence; the volume is the master gain. The
// music alone can be switched off; the effects go on.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

struct DataError;
class RecordingOutput;

class AudioSystem {
  public:
    explicit AudioSystem(MixerDef def = {});
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Stops the current output and starts this one; an output that cannot start (no device) is
    // replaced by the silent one, with one line in the log.
    void SetOutput(std::unique_ptr<AudioOutput> output, Log& log);

    // Loads and renders the effect at a resource path once; later calls return the same index.
    // -1 when the file is missing or bad (logged once, with the file and the place).
    int Load(const std::string& path, DataError* error = nullptr);
    void Play(int effect, float gain = 1, float pitch = 1);
    void Play(const std::string& path, float gain = 1, float pitch = 1) { Play(Load(path), gain, pitch); }

    // A piece of music at a resource path, loaded once; -1 (logged, with the file and the place)
    // when the file is missing or bad.
    int LoadMusic(const std::string& path, DataError* error = nullptr);
    // Starts a piece from its beginning; one that plays once is followed by `then` (-1: silence).
    void PlayMusic(int song, int then = -1);
    void StopMusic() { mixer_.StopMusic(); }
    void SetMusicIntensity(int level) { mixer_.SetMusicIntensity(level); }
    // The music's level under the effects, 0..1.
    void SetMusicLevel(float level);
    void SetMusicEnabled(bool enabled);
    bool musicEnabled() const { return musicEnabled_; }
    // The effects alone can be switched off too; the music goes on.
    void SetEffectsEnabled(bool enabled) { effectsEnabled_ = enabled; }
    bool effectsEnabled() const { return effectsEnabled_; }

    // The small spread of pitch and gain that an effect's data allows comes from this seed, so
    // that a seeded run records the same stream every time.
    void SeedVariation(uint64_t seed) { variation_ = seed; }

    void SetMuted(bool muted);
    bool muted() const { return muted_; }
    // 0..1
    void SetVolume(float volume);
    float volume() const { return volume_; }

    Mixer& mixer() { return mixer_; }
    AudioOutput& output() { return *output_; }
    // The recording output, when that is the one in use.
    RecordingOutput* recording();

    // The end of a frame that lasted this long in real time: a recording output mixes it.
    void EndFrame(double realSeconds) { output_->Advance(realSeconds); }

  private:
    void ApplyMaster();
    float NextVariation();  // 0..1

    Mixer mixer_;
    std::unique_ptr<AudioOutput> output_;
    std::map<std::string, int> loaded_;
    std::map<std::string, int> songs_;
    float musicLevel_ = 1.0f;
    bool musicEnabled_ = true;
    bool effectsEnabled_ = true;
    uint64_t variation_ = 0x5EED5EEDull;
    bool muted_ = false;
    float volume_ = 1.0f;
};

}  // namespace engine
