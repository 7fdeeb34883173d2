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
};

struct MixerDef {
    int sampleRate = 44100;
    int voices = 16;
    float ceiling = 0.95f;  // the limiter keeps every output sample within ±ceiling
};

class Mixer {
  public:
    static constexpr int kMaxClips = 128;
    static constexpr int kMaxVoices = 64;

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
        enum class Kind : uint8_t { Play, StopAll } kind = Kind::Play;
        int clip = 0;
        float gain = 0;
        float pitch = 1;
    };
    struct Voice {
        const AudioClip* clip = nullptr;
        int clipIndex = -1;
        double position = 0;
        double step = 1;
        float gain = 0;
        float loudness() const { return clip ? gain * clip->LevelAt(position) : 0.0f; }
    };

    void Start(const Command& c, MixObserver* observer);
    // The quietest busy voice (of one clip, or of any when clip < 0), or null.
    Voice* Quietest(int clip);

    MixerDef def_;
    std::vector<std::shared_ptr<const AudioClip>> owned_;  // game thread only
    std::array<std::atomic<const AudioClip*>, kMaxClips> clips_{};
    SpscRing<Command, 256> commands_;
    std::atomic<float> masterTarget_{1.0f};

    // audio thread state
    std::array<Voice, kMaxVoices> voices_{};
    std::array<int64_t, kMaxClips> lastStart_{};
    float master_ = 1.0f;
    float limiterGain_ = 1.0f;
    float limiterRelease_ = 0;
    float masterStep_ = 0;
    int64_t frame_ = 0;
    int64_t started_ = 0;
};

}  // namespace engine
