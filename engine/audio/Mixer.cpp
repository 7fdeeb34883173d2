/*
 * Plays clips as resampled voices summed into one block. Play and StopAll push commands onto a
 * ring; Mix first pops them all, letting Start assign the voices, then sums the voices and applies
 * master gain and limiter. Starts therefore fall on block boundaries, and time is counted in mixed
 * frames. Clips reach the mixing side as raw pointers in an atomic table, while owned_ keeps them
 * alive.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Half the minimum, so that subtracting it from a frame count does not overflow, yet far enough
// back that a clip's first start passes the interval check.
constexpr int64_t kNever = std::numeric_limits<int64_t>::min() / 2;
}

Mixer::Mixer(MixerDef def) : def_(def) {
    def_.sampleRate = std::max(1000, def_.sampleRate);
    def_.voices = std::clamp(def_.voices, 1, kMaxVoices);
    def_.ceiling = std::clamp(def_.ceiling, 0.01f, 1.0f);
    for (auto& c : clips_) c.store(nullptr, std::memory_order_relaxed);
    lastStart_.fill(kNever);
    // The limiter lets go over about 80 ms; the master gain ramps over 10 ms.
    limiterRelease_ = static_cast<float>(1.0 - std::exp(-1.0 / (0.08 * def_.sampleRate)));
    // At 44100 Hz this is 1/441 per sample, so a change from 0 to 1 takes 441 samples.
    masterStep_ = 1.0f / (0.01f * static_cast<float>(def_.sampleRate));
}

int Mixer::AddClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip || owned_.size() >= kMaxClips) return -1;
    int index = static_cast<int>(owned_.size());
    // The release store pairs with the acquire load in Start: whoever sees the pointer also sees
    // the finished samples.
    clips_[index].store(clip.get(), std::memory_order_release);
    owned_.push_back(std::move(clip));
    return index;
}

const AudioClip* Mixer::clip(int index) const {
    return index >= 0 && index < clipCount() ? owned_[index].get() : nullptr;
}

bool Mixer::Play(int clip, float gain, float pitch) {
    // The negated comparisons also refuse NaN.
    if (!this->clip(clip) || !(gain > 0) || !(pitch > 0)) return false;
    return commands_.Push(
        Command{Command::Kind::Play, clip, std::min(gain, 4.0f), std::clamp(pitch, 0.05f, 8.0f)});
}

void Mixer::StopAll() {
    commands_.Push(Command{Command::Kind::StopAll});
}

int Mixer::activeVoices() const {
    int n = 0;
    for (int i = 0; i < def_.voices; ++i) n += voices_[i].clip != nullptr;
    return n;
}

Mixer::Voice* Mixer::Quietest(int clip) {
    Voice* best = nullptr;
    for (int i = 0; i < def_.voices; ++i) {
        Voice& v = voices_[i];
        if (!v.clip || (clip >= 0 && v.clipIndex != clip)) continue;
        if (!best || v.loudness() < best->loudness()) best = &v;
    }
    return best;
}

void Mixer::Start(const Command& c, MixObserver* observer) {
    if (c.kind == Command::Kind::StopAll) {
        for (auto& v : voices_) v = Voice{};
        return;
    }
    const AudioClip* clip = clips_[c.clip].load(std::memory_order_acquire);
    if (!clip || clip->samples.empty()) return;
    auto drop = [&](VoiceDrop why) {
        if (observer) observer->OnVoiceDropped(c.clip, why, frame_);
    };
    // At 44100 Hz an interval of 0.05 s is 2205 frames. frame_ stands still while commands are
    // popped, so of two starts of one clip in the same block the second is dropped, unless the
    // interval is under one frame.
    if (frame_ - lastStart_[c.clip] < static_cast<int64_t>(clip->minInterval * def_.sampleRate))
        return drop(VoiceDrop::TooSoon);

    const float loudness = c.gain * clip->peak;
    int sameClip = 0;
    Voice* slot = nullptr;
    for (int i = 0; i < def_.voices; ++i) {
        if (voices_[i].clipIndex == c.clip && voices_[i].clip) ++sameClip;
        if (!voices_[i].clip && !slot) slot = &voices_[i];
    }
    // A clip at its own limit may only replace one of its own voices, even when other slots are
    // free. At equal loudness the new sound wins.
    if (sameClip >= clip->maxVoices || !slot) {
        const bool ownLimit = sameClip >= clip->maxVoices;
        Voice* quietest = Quietest(ownLimit ? c.clip : -1);
        if (!quietest || quietest->loudness() > loudness)
            return drop(ownLimit ? VoiceDrop::VoiceLimit : VoiceDrop::NoVoice);
        if (observer) observer->OnVoiceDropped(quietest->clipIndex, VoiceDrop::Stolen, frame_);
        slot = quietest;
    }
    slot->clip = clip;
    slot->clipIndex = c.clip;
    slot->position = 0;
    // Clip samples per output frame: pitch 2 on a 22050 Hz clip in a 44100 Hz mixer gives 1.
    slot->step = static_cast<double>(c.pitch) * clip->sampleRate / def_.sampleRate;
    slot->gain = c.gain;
    // Set only for a real start, so dropped ones do not extend the wait.
    lastStart_[c.clip] = frame_;
    ++started_;
    if (observer) observer->OnVoiceStarted(c.clip, c.gain, c.pitch, frame_);
}

void Mixer::DiscardCommands() {
    Command c;
    while (commands_.Pop(c)) {
    }
}

void Mixer::Mix(float* out, int frames, MixObserver* observer) {
    if (frames <= 0) return;
    Command c;
    while (commands_.Pop(c)) Start(c, observer);

    std::fill(out, out + frames, 0.0f);
    for (int vi = 0; vi < def_.voices; ++vi) {
        Voice& v = voices_[vi];
        if (!v.clip) continue;
        const float* s = v.clip->samples.data();
        const size_t n = v.clip->samples.size();
        double pos = v.position;
        const double step = v.step;
        const float gain = v.gain;
        int i = 0;
        for (; i < frames; ++i) {
            const size_t k = static_cast<size_t>(pos);
            if (k >= n) break;
            const float frac = static_cast<float>(pos - static_cast<double>(k));
            const float a = s[k];
            // Past the last sample the interpolation heads for zero, which also keeps the read in
            // bounds.
            const float b = k + 1 < n ? s[k + 1] : 0.0f;
            out[i] += gain * (a + (b - a) * frac);
            pos += step;
        }
        v.position = pos;
        // The second test frees a voice that ends exactly with the block, which would otherwise
        // hold its slot until the next Mix.
        if (i < frames || static_cast<size_t>(pos) >= n) v = Voice{};
    }

    const float target = std::max(0.0f, masterTarget_.load(std::memory_order_relaxed));
    const float ceiling = def_.ceiling;
    for (int i = 0; i < frames; ++i) {
        if (master_ != target)
            master_ = master_ < target ? std::min(target, master_ + masterStep_)
                                       : std::max(target, master_ - masterStep_);
        const float x = out[i] * master_;
        const float a = std::fabs(x);
        limiterGain_ += (1.0f - limiterGain_) * limiterRelease_;
        // The gain drops at once but recovers gradually: a sample of 1.9 under a ceiling of 0.95
        // sets it to 0.5, and later samples start from there. The clamp below catches rounding.
        if (a * limiterGain_ > ceiling) limiterGain_ = ceiling / a;
        out[i] = std::clamp(x * limiterGain_, -ceiling, ceiling);
    }
    frame_ += frames;
}

}  // namespace engine
