#pragma once
// Mixes a fixed number of voices into one mono float stream. The game thread registers clips
// and queues commands (play, stop, master gain); the audio thread calls Mix, which takes the
// queued commands and renders a block, never allocating and never waiting on a lock.
//
//   Mixer mixer{{.sampleRate = 44100, .voices = 16}};
//   int hit = mixer.AddClip(RenderClip(desc, mixer.sampleRate(), "Hit"));
//   mixer.Play(hit, 0.8f, 1.2f);          // returns at once
//   mixer.Mix(buffer, 512);               // in the audio callback
//
// Each voice has its own gain and pitch (a playback-rate factor); the sum is scaled by the
// master gain and passed through a peak limiter, so the output never leaves [-ceiling, ceiling]
// however many voices overlap. When every voice is busy a new sound takes the place of the
// quietest voice, or is dropped when it would be quieter than every voice playing. A clip's own limits apply
// too: at most maxVoices of it at once, and no new start sooner than minInterval after the last.
//
// Music has voices of its own and a gain of its own: a song (see Music.h) is sequenced on the audio
// thread, each note starting at its exact sample within the block, so that its timing does not
// depend on the size of the blocks the output asks for.
//   int song = mixer.AddSong(std::make_shared<Song>(...));   // its notes name clips already added
//   mixer.PlayMusic(song, resultLoop);   // a song that does not loop is followed by `then`
//   mixer.SetMusicIntensity(1);          // the tracks of layer 1 join, at the piece's intense tempo
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SpscRing.h"

namespace engine {

// Why a sound did not start (or stopped early).
enum class VoiceDrop { NoVoice, Stolen, VoiceLimit, TooSoon, Muted };

// Told by Mix, on the audio thread, what happened to the sounds; for recording and tests.
class MixObserver {
  public:
    virtual ~MixObserver() = default;
    virtual void OnVoiceStarted(int clip, float gain, float pitch, int64_t frame) = 0;
    virtual void OnVoiceDropped(int clip, VoiceDrop why, int64_t frame) = 0;
    // A note of the music started at this sample frame of the stream.
    virtual void OnMusicNote(int /*song*/, int /*clip*/, float /*gain*/, float /*pitch*/, int64_t /*frame*/) {
    }
};

struct Song;
struct SongNote;

struct MixerDef {
    int sampleRate = 44100;
    int voices = 16;
    float ceiling = 0.95f;  // the limiter keeps every output sample within ±ceiling
};

class Mixer {
  public:
    static constexpr int kMaxClips = 128;
    static constexpr int kMaxVoices = 64;
    static constexpr int kMaxSongs = 16;
    static constexpr int kMusicVoices = 24;
    static constexpr int kBlock = 512;  // music is sequenced and mixed in blocks of at most this

    explicit Mixer(MixerDef def = {});
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return def_.sampleRate; }
    int voiceCount() const { return def_.voices; }
    float ceiling() const { return def_.ceiling; }

    // --- game thread ---
    // Keeps the clip for the mixer's lifetime; its index, or -1 when the table is full.
    int AddClip(std::shared_ptr<const AudioClip> clip);
    const AudioClip* clip(int index) const;
    int clipCount() const { return static_cast<int>(owned_.size()); }
    // Queues a start; false when the clip is unknown or the queue is full. Pitch 1 plays the clip
    // as rendered, 2 an octave up (and half as long).
    bool Play(int clip, float gain = 1, float pitch = 1);
    void StopAll();
    // The master gain moves to its new value over a few milliseconds (no click).
    void SetMasterGain(float gain) { masterTarget_.store(gain, std::memory_order_relaxed); }
    float masterGain() const { return masterTarget_.load(std::memory_order_relaxed); }

    // Keeps the song for the mixer's lifetime; its index, or -1 when the table is full or a
    // note names a clip the mixer does not have.
    int AddSong(std::shared_ptr<const Song> song);
    const Song* song(int index) const;
    // Starts a song from its first step at the next block (the notes still ringing ring out);
    // a song that does not loop is followed by `then` (-1: silence).
    bool PlayMusic(int song, int then = -1);
    void StopMusic();
    // 0: the base tracks at the base tempo; 1 and more: the tracks of those layers join and the
    // piece plays at its intense tempo.
    void SetMusicIntensity(int level);
    // The music's own gain, under the master gain; moves over a few milliseconds.
    void SetMusicGain(float gain) { musicTarget_.store(gain, std::memory_order_relaxed); }
    float musicGain() const { return musicTarget_.load(std::memory_order_relaxed); }
    // The song the audio thread plays now, -1 for none.
    int playingSong() const { return playing_.load(std::memory_order_relaxed); }

    // --- audio thread ---
    // Renders `frames` mono samples into out (overwriting it).
    void Mix(float* out, int frames, MixObserver* observer = nullptr);
    // Takes the queued commands without rendering (an output that plays nothing).
    void DiscardCommands();
    int activeVoices() const;
    int64_t framesMixed() const { return frame_; }
    // Sounds started since the mixer was made.
    int64_t voicesStarted() const { return started_; }

  private:
    struct Command {
        enum class Kind : uint8_t { Play, StopAll, PlayMusic, StopMusic, Intensity } kind = Kind::Play;
        int clip = 0;  // PlayMusic: the song; Intensity: the level
        float gain = 0;
        float pitch = 1;
        int then = -1;  // PlayMusic: the song after one that does not loop
    };
    struct Voice {
        const AudioClip* clip = nullptr;
        int clipIndex = -1;
        double position = 0;
        double step = 1;
        float gain = 0;
        int delay = 0;  // music: samples of the next block before the note starts
        float loudness() const { return clip ? gain * clip->LevelAt(position) : 0.0f; }
    };

    void Start(const Command& c, MixObserver* observer);
    // Starts the notes that fall in the next `frames` samples, each at its own sample.
    void Sequence(int frames, MixObserver* observer);
    void StartNote(const SongNote& note, int delay, MixObserver* observer);
    void SetSong(int index);
    // Adds the voices into out (frames samples); a voice that ends is freed.
    static void MixVoices(Voice* voices, int count, float* out, int frames);
    // The quietest busy voice (of one clip, or of any when clip < 0), or null.
    Voice* Quietest(int clip);

    MixerDef def_;
    std::vector<std::shared_ptr<const AudioClip>> owned_;  // game thread only
    std::array<std::atomic<const AudioClip*>, kMaxClips> clips_{};
    SpscRing<Command, 256> commands_;
    std::atomic<float> masterTarget_{1.0f};
    std::atomic<float> musicTarget_{1.0f};
    std::vector<std::shared_ptr<const Song>> songsOwned_;  // game thread only
    std::array<std::atomic<const Song*>, kMaxSongs> songs_{};
    std::atomic<int> playing_{-1};

    // audio thread state
    std::array<Voice, kMaxVoices> voices_{};
    std::array<int64_t, kMaxClips> lastStart_{};
    float master_ = 1.0f;
    float limiterGain_ = 1.0f;
    float limiterRelease_ = 0;
    float masterStep_ = 0;
    std::array<Voice, kMusicVoices> musicVoices_{};
    std::array<float, kBlock> musicBlock_{};
    float music_ = 1.0f;
    const Song* song_ = nullptr;
    int songIndex_ = -1;
    int then_ = -1;
    double songPos_ = 0;  // in steps
    size_t nextNote_ = 0;
    int intensity_ = 0;
    int blockStart_ = 0;  // where the music block being sequenced starts within Mix's output
    int64_t frame_ = 0;
    int64_t started_ = 0;
};

}  // namespace engine
