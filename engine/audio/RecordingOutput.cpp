/*
 * Turns elapsed time into mixed samples and keeps a bounded history of them. Until Start binds a
 * mixer, Advance and MixFrames do nothing. Advance converts seconds to whole frames; MixFrames
 * mixes them, feeds the sink and appends to the history, passing itself to Mix as the observer
 * whose callbacks log voices and notes.
 */
#include "engine/audio/RecordingOutput.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Music.h"

namespace engine {

void SilentOutput::Advance(double) {
    // Nothing is mixed here, so queued commands are dropped instead of piling up.
    if (mixer_) mixer_->DiscardCommands();
}

bool RecordingOutput::Start(Mixer& mixer, std::string&) {
    mixer_ = &mixer;
    return true;
}

void RecordingOutput::Advance(double seconds) {
    // The negated test turns away NaN as well as zero and negative steps.
    if (!mixer_ || !(seconds > 0)) return;
    // At 44100 Hz a step of 0.125 s is 5512.5 frames: 5512 are mixed now, and the half carried
    // over makes the next such step 5513.
    owed_ += seconds * mixer_->sampleRate();
    const int frames = static_cast<int>(std::floor(owed_));
    owed_ -= frames;
    MixFrames(frames);
}

void RecordingOutput::MixFrames(int frames) {
    if (!mixer_ || frames <= 0) return;
    block_.resize(static_cast<size_t>(frames));
    mixer_->Mix(block_.data(), frames, this);
    if (sink_) sink_->Write(block_.data(), frames);
    samples_.insert(samples_.end(), block_.begin(), block_.end());
    // 20 s at 44100 Hz keeps 882000 samples; trimming waits until there are more than 1323000.
    const size_t keep = static_cast<size_t>(keepSeconds_ * mixer_->sampleRate());
    // Drop the oldest in large steps, so that keeping costs little per frame.
    if (samples_.size() > keep + keep / 2) {
        const size_t drop = samples_.size() - keep;
        samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(drop));
        // Moves with the cut, so framesRecorded() is unchanged by it.
        keptFrom_ += static_cast<int64_t>(drop);
    }
}

float RecordingOutput::PeakSince(int64_t fromFrame) const {
    float peak = 0;
    for (int64_t i = std::max<int64_t>(0, fromFrame - keptFrom_); i < static_cast<int64_t>(samples_.size());
         ++i)
        peak = std::max(peak, std::fabs(samples_[static_cast<size_t>(i)]));
    return peak;
}

std::vector<std::string> RecordingOutput::StartedClips(size_t from) const {
    std::vector<std::string> out;
    // The index counts from the oldest event still held, so it shifts once old events are popped.
    for (size_t i = from; i < events_.size(); ++i)
        if (events_[i].kind == AudioEvent::Kind::Started) out.push_back(events_[i].clip);
    return out;
}

void RecordingOutput::Clear() {
    // Must precede samples_.clear(): framesRecorded() adds the sample count, and stream numbering
    // has to continue.
    keptFrom_ = framesRecorded();
    samples_.clear();
    events_.clear();
    musicNotes_.clear();
}

std::string RecordingOutput::ClipName(int clip) const {
    const AudioClip* c = mixer_ ? mixer_->clip(clip) : nullptr;
    return c ? c->name : std::string();
}

void RecordingOutput::OnVoiceStarted(int clip, float gain, float pitch, int64_t frame) {
    events_.push_back(
        AudioEvent{AudioEvent::Kind::Started, ClipName(clip), gain, pitch, VoiceDrop::NoVoice, frame});
    if (events_.size() > keepEvents_) events_.pop_front();
}

void RecordingOutput::OnVoiceDropped(int clip, VoiceDrop why, int64_t frame) {
    events_.push_back(AudioEvent{AudioEvent::Kind::Dropped, ClipName(clip), 0, 1, why, frame});
    if (events_.size() > keepEvents_) events_.pop_front();
}

}  // namespace engine

namespace engine {

void RecordingOutput::OnMusicNote(int song, int clip, float gain, float pitch, int64_t frame) {
    const Song* s = mixer_ ? mixer_->song(song) : nullptr;
    musicNotes_.push_back(MusicNoteEvent{s ? s->name : std::string(), ClipName(clip), gain, pitch, frame});
    if (musicNotes_.size() > keepEvents_) musicNotes_.pop_front();
}

}  // namespace engine
