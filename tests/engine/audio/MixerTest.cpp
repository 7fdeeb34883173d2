/*
 * Queues requests with Mixer::Play and pulls blocks with Mix, then checks the samples, the voice
 * counts and the events an observer saw. Requests are carried out in the next Mix call, in the
 * order they were made, so nothing can be heard or counted before it. Time is measured in samples:
 * at 44100 per second a block of 441 is 10 ms. The later tests go through AudioSystem, with an
 * output that records or one that fails to start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/RecordingOutput.h"
#include "engine/core/EngineContext.h"

using namespace engine;

namespace {

// Full sustain holds the tone near its volume for most of its length. The default interval of 0
// and limit of 64 voices keep the clip's own limits out of play, as no mixer here is given more
// than 16 voices.
std::shared_ptr<AudioClip> Tone(const char* name, Waveform wave, float volume, float seconds = 0.5f,
                                float minInterval = 0, int maxVoices = 64) {
    ClipDesc d;
    d.wave = wave;
    d.volume = volume;
    d.duration = seconds;
    d.sustain = 1;
    d.minInterval = minInterval;
    d.maxVoices = maxVoices;
    return RenderClip(d, 44100, name);
}

// Keeps starts and drops in one list, so a test can check their order. The reason has a meaning
// for drops only, the gain for starts only.
struct Recorder : MixObserver {
    struct Entry {
        int clip;
        bool started;
        VoiceDrop why;
        float gain;
    };
    std::vector<Entry> log;
    void OnVoiceStarted(int clip, float gain, float, int64_t) override {
        log.push_back({clip, true, {}, gain});
    }
    void OnVoiceDropped(int clip, VoiceDrop why, int64_t) override { log.push_back({clip, false, why, 0}); }
};

float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float s : v) p = std::max(p, std::fabs(s));
    return p;
}

}  // namespace

TEST(MixerTest, OverlappingVoicesAddUpAndNeverClip) {
    Mixer mixer{{.sampleRate = 44100, .voices = 16}};
    int sine = mixer.AddClip(Tone("sine", Waveform::Sine, 0.2f));
    std::vector<float> one(4096), two(4096);
    mixer.Play(sine, 1.0f);
    mixer.Mix(one.data(), 4096);

    // Two voices in step and below the ceiling sum exactly.
    Mixer pair{{.sampleRate = 44100, .voices = 16}};
    int s2 = pair.AddClip(Tone("sine", Waveform::Sine, 0.2f));
    pair.Play(s2, 1.0f);
    pair.Play(s2, 1.0f);
    pair.Mix(two.data(), 4096);
    // At 0.2 each the sum peaks at 0.4, below the ceiling, so the limiter must leave it untouched.
    // Every 97th sample is enough to compare.
    for (size_t i = 0; i < one.size(); i += 97) EXPECT_NEAR(two[i], 2 * one[i], 1e-5f) << i;

    // Sixteen loud squares at once would reach 16: the limiter holds every sample within the ceiling
    // while the output stays loud.
    Mixer loud{{.sampleRate = 44100, .voices = 16}};
    int sq = loud.AddClip(Tone("square", Waveform::Square, 1.0f, 1.2f));
    // The pitches run from 1.00 to 1.15. The fastest voice gets through its 1.2 s clip in about
    // 1.04 s, longer than the four quarter-second blocks below, so all 16 voices are still active
    // at the end.
    for (int i = 0; i < 16; ++i) loud.Play(sq, 1.0f, 1.0f + 0.01f * i);
    std::vector<float> out(44100 / 4);
    for (int block = 0; block < 4; ++block) {
        loud.Mix(out.data(), static_cast<int>(out.size()));
        EXPECT_LE(Peak(out), loud.ceiling());
        // The lower bound catches a limiter that keeps within the ceiling by turning the output
        // far down.
        EXPECT_GT(Peak(out), 0.8f * loud.ceiling());
        for (float s : out) ASSERT_TRUE(std::isfinite(s));
    }
    EXPECT_EQ(loud.activeVoices(), 16);
}

// The clips are equally loud, so the gain given to Play decides which voice is the quietest.
TEST(MixerTest, OutOfVoicesTheQuietestGoes) {
    Mixer mixer{{.sampleRate = 44100, .voices = 2}};
    int a = mixer.AddClip(Tone("a", Waveform::Sine, 0.5f));
    int b = mixer.AddClip(Tone("b", Waveform::Sine, 0.5f));
    int c = mixer.AddClip(Tone("c", Waveform::Sine, 0.5f));
    int d = mixer.AddClip(Tone("d", Waveform::Sine, 0.5f));
    Recorder rec;
    std::vector<float> out(256);
    mixer.Play(a, 0.8f);
    mixer.Play(b, 0.3f);
    mixer.Play(c, 0.6f);  // takes b's voice
    mixer.Play(d, 0.1f);  // quieter than both: dropped
    mixer.Mix(out.data(), 256, &rec);
    // Four requests make five events, because c's request logs both the loss of b and its own
    // start.
    ASSERT_EQ(rec.log.size(), 5u);
    EXPECT_TRUE(rec.log[0].started && rec.log[0].clip == a);
    EXPECT_TRUE(rec.log[1].started && rec.log[1].clip == b);
    EXPECT_TRUE(!rec.log[2].started && rec.log[2].clip == b && rec.log[2].why == VoiceDrop::Stolen);
    EXPECT_TRUE(rec.log[3].started && rec.log[3].clip == c);
    EXPECT_TRUE(!rec.log[4].started && rec.log[4].clip == d && rec.log[4].why == VoiceDrop::NoVoice);
    EXPECT_EQ(mixer.activeVoices(), 2);
    // Counts a, b and c: a voice that was stolen later still counts as started, a request that got
    // no voice does not.
    EXPECT_EQ(mixer.voicesStarted(), 3);
}

TEST(MixerTest, AnEffectsOwnVoiceLimitAndIntervalHold) {
    Mixer mixer{{.sampleRate = 44100, .voices = 16}};
    // At most two voices, at least 0.1 s between starts, and a length of 0.5 s, so no voice ends
    // by itself during the 0.41 s of this test.
    int hit = mixer.AddClip(Tone("hit", Waveform::Triangle, 0.5f, 0.5f, 0.1f, 2));
    Recorder rec;
    std::vector<float> out(441);  // 10 ms
    // Despite its name it counts only drops, those with the given reason.
    auto startsAndDrops = [&](VoiceDrop why) {
        int n = 0;
        for (auto& e : rec.log) n += !e.started && e.why == why;
        return n;
    };
    // Ten requests in one block: one start, nine too soon.
    for (int i = 0; i < 10; ++i) mixer.Play(hit, 0.5f);
    mixer.Mix(out.data(), 441, &rec);
    EXPECT_EQ(mixer.activeVoices(), 1);
    EXPECT_EQ(startsAndDrops(VoiceDrop::TooSoon), 9);
    // One request every 10 ms for 0.4 s: one start per 0.1 s, and never more than two at once.
    for (int i = 0; i < 40; ++i) {
        mixer.Play(hit, 0.5f);
        mixer.Mix(out.data(), 441, &rec);
        EXPECT_LE(mixer.activeVoices(), 2);
    }
    int starts = 0;
    for (auto& e : rec.log) starts += e.started;
    // The first start is at 0 ms; the loop's blocks begin at 10 to 400 ms, and those at 100, 200,
    // 300 and 400 ms are far enough from the start before them: five in all.
    EXPECT_EQ(starts, 5);
    // From the third on, a new start takes the place of an equally loud older one.
    EXPECT_EQ(startsAndDrops(VoiceDrop::Stolen), 3);
}

TEST(MixerTest, PitchChangesPlaybackRateAndMasterGainFadesToSilence) {
    Mixer mixer{{.sampleRate = 44100, .voices = 4}};
    int tone = mixer.AddClip(Tone("tone", Waveform::Sine, 0.5f, 0.2f));
    std::vector<float> out(441);
    mixer.Play(tone, 1.0f, 2.0f);
    int blocks = 0;
    // The limit of 100 blocks turns a voice that doesn't end into a failed check instead of an
    // endless loop.
    do {
        mixer.Mix(out.data(), 441);
        ++blocks;
    } while (mixer.activeVoices() > 0 && blocks < 100);
    EXPECT_EQ(blocks, 10);  // 0.2 s at twice the rate: 0.1 s

    mixer.Play(tone, 1.0f);
    mixer.Mix(out.data(), 441);
    EXPECT_GT(Peak(out), 0.3f);
    mixer.SetMasterGain(0);
    mixer.Mix(out.data(), 441);  // the 10 ms ramp
    // Overwrites the block that held the ramp, so the peak below is measured on a block mixed
    // wholly at gain 0.
    mixer.Mix(out.data(), 441);
    EXPECT_EQ(Peak(out), 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 1);  // still playing, silently
}

TEST(MixerTest, MutedAudioSystemStartsNothingAndRecordsSilence) {
    EngineContext ctx;
    ctx.MakeCurrent();
    auto& audio = ctx.audio();
    audio.SetOutput(std::make_unique<RecordingOutput>(), ctx.log);
    auto* rec = audio.recording();
    ASSERT_NE(rec, nullptr);
    int tone = audio.mixer().AddClip(Tone("tone", Waveform::Saw, 0.9f, 0.3f));
    audio.Play(tone);
    audio.output().Advance(0.1);
    EXPECT_GT(rec->PeakSince(0), 0.5f);
    ASSERT_EQ(rec->StartedClips(), std::vector<std::string>{"tone"});

    audio.SetMuted(true);
    audio.output().Advance(0.02);  // fades out
    // Taken after the fade, so that the tail of the first tone is not mistaken for sound made
    // while muted.
    int64_t from = rec->framesRecorded();
    audio.Play(tone);
    audio.output().Advance(0.5);
    EXPECT_EQ(rec->PeakSince(from), 0.0f);
    EXPECT_EQ(rec->StartedClips().size(), 1u);
    // 0.1, 0.02 and 0.5 s make 0.62 s, or 27342 frames: silence is recorded like sound, and time
    // goes on while muted.
    EXPECT_EQ(rec->framesRecorded(), 44100 * 62 / 100);

    audio.SetMuted(false);
    audio.SetVolume(0.5f);
    from = rec->framesRecorded();
    audio.Play(tone);
    audio.output().Advance(0.1);
    EXPECT_GT(rec->PeakSince(from), 0.2f);
    // Half volume times the tone's 0.9 gives 0.45 at most. The first tone was only 0.3 s long and
    // is over by now, so it adds nothing.
    EXPECT_LE(rec->PeakSince(from), 0.5f * 0.9f + 1e-4f);
}

namespace {
// Refuses to start and gives a reason, which must turn up in the log line. Its name differs from
// "silent", so the test can tell that the system put another output in its place.
struct NoDevice : AudioOutput {
    bool Start(Mixer&, std::string& error) override {
        error = "no such device";
        return false;
    }
    std::string name() const override { return "none"; }
};
}  // namespace

TEST(MixerTest, WithoutADeviceTheGameRunsSilentWithOneLogLine) {
    EngineContext ctx;
    ctx.MakeCurrent();
    ctx.log.SetMuted(true);
    auto& audio = ctx.audio();
    audio.SetOutput(std::make_unique<NoDevice>(), ctx.log);
    EXPECT_EQ(audio.output().name(), "silent");
    ASSERT_EQ(ctx.log.lines().size(), 1u);
    EXPECT_EQ(ctx.log.lines()[0].text, "[Audio] No audio device (no such device): running silent");
    int tone = audio.mixer().AddClip(Tone("tone", Waveform::Sine, 0.5f));
    for (int i = 0; i < 1000; ++i) audio.Play(tone);  // more than the queue holds: nothing blocks
    audio.output().Advance(1.0 / 60);
    // None of the thousand requests became a voice, even after the output was advanced.
    EXPECT_EQ(audio.mixer().activeVoices(), 0);
}
