/*
 * Turns queued commands into voices and voices into samples. The public calls check their
 * arguments and push a Command; Mix pops them all, lets Start give out voices, adds the effects,
 * then the music block by block, and last applies the master gain and the limiter. Clips and songs
 * are owned by vectors that only grow, while the audio thread reads raw pointers from atomic
 * tables under the same indices. Time is counted in frame_, which moves on only at the end of Mix.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/Music.h"

namespace engine {

namespace {
// Half the minimum, so that frame_ - kNever is huge but does not overflow, as it would with the
// minimum itself.
constexpr int64_t kNever = std::numeric_limits<int64_t>::min() / 2;
}

Mixer::Mixer(MixerDef def) : def_(def) {
    def_.sampleRate = std::max(1000, def_.sampleRate);
    def_.voices = std::clamp(def_.voices, 1, kMaxVoices);
    def_.ceiling = std::clamp(def_.ceiling, 0.01f, 1.0f);
    for (auto& c : clips_) c.store(nullptr, std::memory_order_relaxed);
    for (auto& s : songs_) s.store(nullptr, std::memory_order_relaxed);
    // Lets the first start of each clip pass the minInterval test at frame 0.
    lastStart_.fill(kNever);
    // The limiter lets go over about 80 ms; the master gain ramps over 10 ms.
    limiterRelease_ = static_cast<float>(1.0 - std::exp(-1.0 / (0.08 * def_.sampleRate)));
    // The step per sample for a full swing from 0 to 1: at 44100 Hz that is 441 samples. A smaller
    // change ends sooner. The music gain uses the same step.
    masterStep_ = 1.0f / (0.01f * static_cast<float>(def_.sampleRate));
}

int Mixer::AddClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip || owned_.size() >= kMaxClips) return -1;
    int index = static_cast<int>(owned_.size());
    // The pointer is taken before the move below empties `clip`. The release store pairs with the
    // acquire loads in Start and StartNote, so the audio thread sees a finished clip.
    clips_[index].store(clip.get(), std::memory_order_release);
    owned_.push_back(std::move(clip));
    return index;
}

const AudioClip* Mixer::clip(int index) const {
    return index >= 0 && index < clipCount() ? owned_[index].get() : nullptr;
}

int Mixer::AddSong(std::shared_ptr<const Song> song) {
    // Sequence divides by the tempo and needs a piece with some length. Writing !(x > 0) turns
    // away NaN as well.
    if (!song || songsOwned_.size() >= kMaxSongs || song->length < 1 || !(song->stepsPerSecond > 0))
        return -1;
    // Clips must be added before the songs that use them. CompileSong leaves the clip index of its
    // notes at -1, so it has to be filled in before a song with notes is accepted.
    for (const SongNote& n : song->notes)
        if (!clip(n.clip) || n.step < 0 || n.step >= song->length) return -1;
    int index = static_cast<int>(songsOwned_.size());
    songs_[index].store(song.get(), std::memory_order_release);
    songsOwned_.push_back(std::move(song));
    return index;
}

const Song* Mixer::song(int index) const {
    return index >= 0 && index < static_cast<int>(songsOwned_.size()) ? songsOwned_[index].get() : nullptr;
}

bool Mixer::PlayMusic(int song, int then) {
    if (!this->song(song)) return false;
    // An unknown follower does not fail the call; silence follows instead.
    if (!this->song(then)) then = -1;
    Command c{Command::Kind::PlayMusic, song};
    c.then = then;
    return commands_.Push(c);
}

void Mixer::StopMusic() {
    commands_.Push(Command{Command::Kind::StopMusic});
}

// PlayMusic sets the level back to 0 when it is carried out, so a level meant for a new song must
// be queued after it.
void Mixer::SetMusicIntensity(int level) {
    commands_.Push(Command{Command::Kind::Intensity, std::max(0, level)});
}

// True means queued, not heard: Start may still drop the sound. The negated tests also refuse NaN.
bool Mixer::Play(int clip, float gain, float pitch) {
    if (!this->clip(clip) || !(gain > 0) || !(pitch > 0)) return false;
    return commands_.Push(
        Command{Command::Kind::Play, clip, std::min(gain, 4.0f), std::clamp(pitch, 0.05f, 8.0f)});
}

void Mixer::StopAll() {
    commands_.Push(Command{Command::Kind::StopAll});
}

// Counts the effect voices only; the music's voices are left out.
int Mixer::activeVoices() const {
    int n = 0;
    for (int i = 0; i < def_.voices; ++i) n += voices_[i].clip != nullptr;
    return n;
}

// Compares the level at each voice's present position, so a loud clip that has nearly faded out is
// taken early. On a tie the lower slot wins.
Mixer::Voice* Mixer::Quietest(int clip) {
    Voice* best = nullptr;
    for (int i = 0; i < def_.voices; ++i) {
        Voice& v = voices_[i];
        if (!v.clip || (clip >= 0 && v.clipIndex != clip)) continue;
        if (!best || v.loudness() < best->loudness()) best = &v;
    }
    return best;
}

// Leaves then_, intensity_ and the music voices alone: callers set the first two as needed, and
// notes already started ring out.
void Mixer::SetSong(int index) {
    song_ = index >= 0 ? songs_[index].load(std::memory_order_acquire) : nullptr;
    songIndex_ = song_ ? index : -1;
    songPos_ = 0;
    nextNote_ = 0;
    playing_.store(songIndex_, std::memory_order_relaxed);
}

void Mixer::Start(const Command& c, MixObserver* observer) {
    switch (c.kind) {
        case Command::Kind::StopAll:
            // Unlike StopMusic, this cuts the ringing music notes too.
            for (auto& v : voices_) v = Voice{};
            for (auto& v : musicVoices_) v = Voice{};
            SetSong(-1);
            return;
        case Command::Kind::PlayMusic:
            SetSong(c.clip);
            then_ = c.then;
            intensity_ = 0;
            return;
        case Command::Kind::StopMusic:
            SetSong(-1);
            then_ = -1;
            return;
        case Command::Kind::Intensity:
            intensity_ = c.clip;
            return;
        case Command::Kind::Play:
            break;
    }
    const AudioClip* clip = clips_[c.clip].load(std::memory_order_acquire);
    if (!clip || clip->samples.empty()) return;
    auto drop = [&](VoiceDrop why) {
        if (observer) observer->OnVoiceDropped(c.clip, why, frame_);
    };
    // With 0.05 s at 44100 Hz a start needs 2205 frames since the last one. All commands taken by
    // one Mix call see the same frame_, so a second Play of such a clip in that batch is dropped.
    if (frame_ - lastStart_[c.clip] < static_cast<int64_t>(clip->minInterval * def_.sampleRate))
        return drop(VoiceDrop::TooSoon);

    const float loudness = c.gain * clip->peak;
    int sameClip = 0;
    Voice* slot = nullptr;
    for (int i = 0; i < def_.voices; ++i) {
        if (voices_[i].clipIndex == c.clip && voices_[i].clip) ++sameClip;
        if (!voices_[i].clip && !slot) slot = &voices_[i];
    }
    // The clip's own limit counts even when a slot is free: the newcomer may then replace only a
    // voice of the same clip. Otherwise it may replace any voice.
    if (sameClip >= clip->maxVoices || !slot) {
        const bool ownLimit = sameClip >= clip->maxVoices;
        Voice* quietest = Quietest(ownLimit ? c.clip : -1);
        // An equal level is enough to take over. Gain 0.5 with peak 0.8 gives 0.4, which replaces
        // a voice at 0.3 or 0.4 but is dropped against one at 0.45.
        if (!quietest || quietest->loudness() > loudness)
            return drop(ownLimit ? VoiceDrop::VoiceLimit : VoiceDrop::NoVoice);
        if (observer) observer->OnVoiceDropped(quietest->clipIndex, VoiceDrop::Stolen, frame_);
        slot = quietest;
    }
    slot->clip = clip;
    slot->clipIndex = c.clip;
    slot->position = 0;
    // Clip samples per output sample. A 22050 Hz clip at pitch 2 in a 44100 Hz mixer steps by 1.
    slot->step = static_cast<double>(c.pitch) * clip->sampleRate / def_.sampleRate;
    slot->gain = c.gain;
    // Set only for a sound that starts, so dropped requests do not prolong the wait.
    lastStart_[c.clip] = frame_;
    ++started_;
    if (observer) observer->OnVoiceStarted(c.clip, c.gain, c.pitch, frame_);
}

// Keeps the queue from filling up while nothing calls Mix. The requests are lost, music included,
// and frame_ stands still.
void Mixer::DiscardCommands() {
    Command c;
    while (commands_.Pop(c)) {
    }
}

// Unlike Start, this never drops a note for want of a voice: when all are busy one is replaced,
// however loud it is.
void Mixer::StartNote(const SongNote& note, int delay, MixObserver* observer) {
    const AudioClip* clip = clips_[note.clip].load(std::memory_order_acquire);
    if (!clip || clip->samples.empty()) return;
    // A free music voice, else the one with the least left to play.
    Voice* slot = nullptr;
    for (Voice& v : musicVoices_) {
        if (!v.clip) {
            slot = &v;
            break;
        }
        if (!slot || v.loudness() < slot->loudness()) slot = &v;
    }
    *slot =
        Voice{clip,      note.clip, 0, static_cast<double>(note.pitch) * clip->sampleRate / def_.sampleRate,
              note.gain, delay};
    if (observer)
        observer->OnMusicNote(songIndex_, note.clip, note.gain, note.pitch, frame_ + blockStart_ + delay);
}

// Walks through the block, going round again whenever the piece ends inside it. It relies on notes
// sorted by step, as CompileSong leaves them, and on loopStart lying before the end, so that each
// pass uses up time.
void Mixer::Sequence(int frames, MixObserver* observer) {
    double done = 0;  // samples of this block already sequenced
    while (song_) {
        const double tempo = song_->stepsPerSecond * (intensity_ > 0 ? song_->intenseTempo : 1.0f);
        const double stepsPerSample = tempo / def_.sampleRate;
        const double toEnd = (song_->length - songPos_) / stepsPerSample;  // samples to the piece's end
        // A note or an end that falls in the last half sample belongs to the next block.
        const bool endsHere = done + toEnd <= frames - 0.5;
        // In steps: the piece's end, or the position reached when the block is full.
        const double limit = endsHere ? song_->length : songPos_ + (frames - done) * stepsPerSample;
        const auto& notes = song_->notes;
        for (; nextNote_ < notes.size() && notes[nextNote_].step < limit; ++nextNote_) {
            const SongNote& n = notes[nextNote_];
            const double at = done + (n.step - songPos_) / stepsPerSample;
            // nextNote_ stays on this note, so the next block starts it.
            if (!endsHere && at > frames - 0.5) break;
            // Notes of a layer not yet active are passed over rather than held back, so a layer
            // that joins later is in time with the rest.
            if (n.layer > intensity_) continue;
            // The small addition keeps a rounding error from turning sample 100 into 99. A note
            // held over from the last block can come out slightly negative and is clamped to 0.
            StartNote(n, std::clamp(static_cast<int>(std::floor(at + 1e-6)), 0, frames - 1), observer);
        }
        if (!endsHere) {
            // An end in the last half sample would put limit past the piece; held at the length,
            // it ends at once in the next block.
            songPos_ = std::min(limit, static_cast<double>(song_->length));
            return;
        }
        done += toEnd;
        if (song_->loopStart >= 0) {
            songPos_ = song_->loopStart;
            nextNote_ = 0;
            while (nextNote_ < notes.size() && notes[nextNote_].step < song_->loopStart) ++nextNote_;
        } else {
            // Cleared before the switch, so the follower is used once and silence comes after it
            // unless it loops.
            const int then = then_;
            then_ = -1;
            SetSong(then);
        }
    }
}

void Mixer::MixVoices(Voice* voices, int count, float* out, int frames) {
    for (int vi = 0; vi < count; ++vi) {
        Voice& v = voices[vi];
        if (!v.clip) continue;
        const float* s = v.clip->samples.data();
        const size_t n = v.clip->samples.size();
        double pos = v.position;
        const double step = v.step;
        const float gain = v.gain;
        // Uses up the wait before a note's first sample; whatever does not fit in this block stays
        // in delay.
        int i = std::min(v.delay, frames);
        v.delay -= i;
        for (; i < frames; ++i) {
            const size_t k = static_cast<size_t>(pos);
            if (k >= n) break;
            const float frac = static_cast<float>(pos - static_cast<double>(k));
            const float a = s[k];
            // Past the last sample the blend runs towards silence. At position 2.25 between 0.4
            // and 0.8 the result is 0.5.
            const float b = k + 1 < n ? s[k + 1] : 0.0f;
            out[i] += gain * (a + (b - a) * frac);
            pos += step;
        }
        v.position = pos;
        if (static_cast<size_t>(pos) >= n) v = Voice{};
    }
}

void Mixer::Mix(float* out, int frames, MixObserver* observer) {
    if (frames <= 0) return;
    Command c;
    while (commands_.Pop(c)) Start(c, observer);

    std::fill(out, out + frames, 0.0f);
    MixVoices(voices_.data(), def_.voices, out, frames);

    // The music, block by block: each block's notes start at their own samples.
    const float musicTarget = std::max(0.0f, musicTarget_.load(std::memory_order_relaxed));
    // Blocks fit musicBlock_: 1200 frames are done as 512, 512 and 176.
    for (int at = 0; at < frames; at += kBlock) {
        const int n = std::min(kBlock, frames - at);
        blockStart_ = at;
        Sequence(n, observer);
        bool any = false;
        for (const Voice& v : musicVoices_) any = any || v.clip;
        // With no notes sounding, the block is skipped only once the gain has arrived, so a ramp
        // goes on through silence.
        if (!any && music_ == musicTarget) continue;
        std::fill(musicBlock_.begin(), musicBlock_.begin() + n, 0.0f);
        MixVoices(musicVoices_.data(), kMusicVoices, musicBlock_.data(), n);
        for (int i = 0; i < n; ++i) {
            if (music_ != musicTarget)
                music_ = music_ < musicTarget ? std::min(musicTarget, music_ + masterStep_)
                                              : std::max(musicTarget, music_ - masterStep_);
            out[at + i] += musicBlock_[static_cast<size_t>(i)] * music_;
        }
    }

    const float target = std::max(0.0f, masterTarget_.load(std::memory_order_relaxed));
    const float ceiling = def_.ceiling;
    for (int i = 0; i < frames; ++i) {
        // The min and max stop the ramp exactly on the target, which ends it.
        if (master_ != target)
            master_ = master_ < target ? std::min(target, master_ + masterStep_)
                                       : std::max(target, master_ - masterStep_);
        const float x = out[i] * master_;
        const float a = std::fabs(x);
        limiterGain_ += (1.0f - limiterGain_) * limiterRelease_;
        // The gain falls at once and recovers slowly. With a ceiling of 0.95 a sample of 1.9
        // brings it to 0.5, so the output is 0.95. The clamp below catches what rounding leaves
        // over.
        if (a * limiterGain_ > ceiling) limiterGain_ = ceiling / a;
        out[i] = std::clamp(x * limiterGain_, -ceiling, ceiling);
    }
    frame_ += frames;
}

}  // namespace engine
