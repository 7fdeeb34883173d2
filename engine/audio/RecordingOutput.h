#pragma once
// The output of headless runs and tests: on every frame it mixes as many samples as the frame's
// time step is long (on the game thread, so a seeded run records the same stream every time) and
// keeps them, with a list of the sounds that started or were dropped. The samples kept are the
// newest `keepSeconds`; the events the newest `keepEvents`.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"

namespace engine {

struct AudioEvent {
    enum class Kind { Started, Dropped } kind = Kind::Started;
    std::string clip;  // the clip's name
    float gain = 0;
    float pitch = 1;
    VoiceDrop why = VoiceDrop::NoVoice;  // Dropped only
    int64_t frame = 0;                   // sample frame of the mixer's stream
};

// A note of the music, as the recording saw it start.
struct MusicNoteEvent {
    std::string song;  // the piece's resource path
    std::string clip;  // the instrument's clip ("Audio/Music/Play#bass")
    float gain = 0;
    float pitch = 1;
    int64_t frame = 0;
};

class RecordingOutput final : public AudioOutput, private MixObserver {
  public:
    explicit RecordingOutput(double keepSeconds = 20, size_t keepEvents = 4096)
        : keepSeconds_(keepSeconds), keepEvents_(keepEvents) {}

    bool Start(Mixer& mixer, std::string& error) override;
    void Advance(double seconds) override;
    std::string name() const override { return "recording"; }
    bool SetSink(SampleSink* sink) override {
        sink_ = sink;
        return true;
    }

    // Mixes exactly this many frames now.
    void MixFrames(int frames);

    // The kept samples; the first is frame keptFrom() of the stream.
    const std::vector<float>& samples() const { return samples_; }
    int64_t keptFrom() const { return keptFrom_; }
    int64_t framesRecorded() const { return keptFrom_ + static_cast<int64_t>(samples_.size()); }
    // Peak of |sample| over the kept frames from `fromFrame` on.
    float PeakSince(int64_t fromFrame) const;
    const std::deque<AudioEvent>& events() const { return events_; }
    // The newest `keepEvents` notes of the music.
    const std::deque<MusicNoteEvent>& musicNotes() const { return musicNotes_; }
    // Names of the clips that started, in order, from event `from` on.
    std::vector<std::string> StartedClips(size_t from = 0) const;
    void Clear();

  private:
    void OnVoiceStarted(int clip, float gain, float pitch, int64_t frame) override;
    void OnVoiceDropped(int clip, VoiceDrop why, int64_t frame) override;
    void OnMusicNote(int song, int clip, float gain, float pitch, int64_t frame) override;
    std::string ClipName(int clip) const;

    Mixer* mixer_ = nullptr;
    SampleSink* sink_ = nullptr;
    double keepSeconds_;
    size_t keepEvents_;
    double owed_ = 0;  // fractional frames carried to the next Advance
    std::vector<float> samples_;
    std::vector<float> block_;
    int64_t keptFrom_ = 0;
    std::deque<AudioEvent> events_;
    std::deque<MusicNoteEvent> musicNotes_;
};

}  // namespace engine
