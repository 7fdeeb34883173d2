// Music: note names, the checks on a piece's data, and the sequencer's timing in the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Music.h"
#include "engine/audio/RecordingOutput.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"

using namespace engine;

namespace {

// These tests build short two-instrument pieces in memory, compile them to songs and pull samples
// straight from a Mixer, so time is counted in samples and no clock or sound device is involved.
// AddPiece takes a piece into a mixer, MixInBlocks moves the mixer on, and a NoteLog passed along
// collects the notes as they start. Successive mixes on one mixer continue where the last one
// stopped, so the order of play, mix and setting changes matters. The last test goes through a
// whole engine context instead and plays the pieces found in the asset folder.
constexpr int kRate = 44100;

struct NoteLog : MixObserver {
    struct Note {
        int clip;
        // Runs on across blocks rather than restarting with each one, so it can be compared with
        // step times directly.
        int64_t frame;
        float pitch;
    };
    std::vector<Note> notes;
    void OnVoiceStarted(int, float, float, int64_t) override {}
    void OnVoiceDropped(int, VoiceDrop, int64_t) override {}
    void OnMusicNote(int, int clip, float, float pitch, int64_t frame) override {
        notes.push_back({clip, frame, pitch});
    }
};

// At 0.05 s the sound is shorter than a step of the default piece (0.125 s).
ClipDesc Blip(float frequency = 440) {
    ClipDesc d;
    d.wave = Waveform::Sine;
    d.frequency = frequency;
    d.duration = 0.05f;
    d.attack = 0.002f;
    d.decay = 0.01f;
    d.release = 0.02f;
    d.minInterval = 0;
    return d;
}

// In a track the first value names the instrument, the third is the layer and the last holds the
// steps, where a note name or x starts a note and a dot starts none. At the default tempo a step
// lasts 60 / (120 * 4) = 0.125 s.
MusicDesc Piece(std::vector<TrackDesc> tracks, float tempo = 120, bool loop = true) {
    MusicDesc d;
    d.tempo = tempo;
    d.stepsPerBeat = 4;
    d.loop = loop;
    d.instruments = {{"a", Blip(440)}, {"b", Blip(220)}};
    d.tracks = std::move(tracks);
    return d;
}

// A mixer with the piece's two instruments and the piece itself; returns the song's index.
int AddPiece(Mixer& mixer, const MusicDesc& desc, int clipsOut[2] = nullptr) {
    Song song;
    std::string pointer, message;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // int cannot do.
    EXPECT_TRUE(CompileSong(desc, song, pointer, message)) << pointer << ": " << message;
    int clips[2] = {mixer.AddClip(RenderClip(desc.instruments[0].sound, kRate, "a")),
                    mixer.AddClip(RenderClip(desc.instruments[1].sound, kRate, "b"))};
    // Compiled notes know their instrument only by its place in the piece, while the mixer numbers
    // its own clips. This has to happen before the song is handed over. Each piece added gets
    // clips of its own, so two pieces in one mixer can be told apart by clip.
    for (SongNote& n : song.notes) n.clip = clips[n.instrument];
    if (clipsOut) clipsOut[0] = clips[0], clipsOut[1] = clips[1];
    return mixer.AddSong(std::make_shared<Song>(std::move(song)));
}

// Mixes `frames` samples in blocks of `block`, as an output would ask for them.
std::vector<float> MixInBlocks(Mixer& mixer, int frames, int block, NoteLog* log) {
    std::vector<float> out(static_cast<size_t>(frames));
    // The last block is cut to what is left: 22050 frames in blocks of 512 are 43 full blocks and
    // one of 34.
    for (int at = 0; at < frames; at += block) mixer.Mix(out.data() + at, std::min(block, frames - at), log);
    return out;
}

}  // namespace

TEST(MusicTest, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        double hz;
    };
    // A frequency of 0 marks a name that is refused, such as one without an octave or with an
    // octave of two digits. A lower-case letter is accepted.
    const Case cases[] = {{"A4", 440},       {"A3", 220},      {"C4", 261.6256}, {"C#4", 277.1826},
                          {"Bb2", 116.5409}, {"E5", 659.2551}, {"G1", 48.9994},  {"H2", 0},
                          {"A", 0},          {"A10", 0},       {"Ab", 0},        {"c4", 261.6256}};
    for (const Case& c : cases) EXPECT_NEAR(NoteFrequency(c.name), c.hz, 1e-3) << c.name;
}

TEST(MusicTest, BadPiecesAreRefusedWithThePlaceAndTheReason) {
    struct Case {
        const char* what;
        MusicDesc desc;
        const char* pointer;
        const char* message;  // a part of it
    };
    MusicDesc badTempo = Piece({{"a", 1, 0, "A4 ."}}, 1000);
    MusicDesc badLoop = Piece({{"a", 1, 0, "A4 . . ."}});
    // Four steps allow a start from 0 to 3, so 4 is the first value refused.
    badLoop.loopStart = 4;
    MusicDesc twice = Piece({{"a", 1, 0, "A4"}});
    twice.instruments[1].name = "a";
    MusicDesc badSound = Piece({{"a", 1, 0, "A4"}});
    // No track plays this instrument; its sound is checked all the same.
    badSound.instruments[1].sound.duration = 0;
    // Pointers count from 0 but the message counts steps from 1: Q4 is at index 2 and is reported
    // as step 3.
    const Case cases[] = {
        {"tempo", badTempo, "/tempo", "20 to 400"},
        {"a note name", Piece({{"a", 1, 0, "A4 . Q4 ."}}), "/tracks/0/steps", "step 3 \"Q4\""},
        {"steps that do not divide", Piece({{"a", 1, 0, "A4 . . ."}, {"b", 1, 0, "x . ."}}),
         "/tracks/1/steps", "3 steps do not divide"},
        {"an unknown instrument", Piece({{"a", 1, 0, "A4"}, {"drums", 1, 0, "x"}}), "/tracks/1/instrument",
         "no instrument \"drums\""},
        {"a loop start past the end", badLoop, "/loopStart", "from 0 to 3"},
        {"a name given twice", twice, "/instruments/1/name", "named twice"},
        {"an instrument's sound", badSound, "/instruments/1/sound/duration", "0.001 to 10"},
        {"an empty track", Piece({{"a", 1, 0, "  "}}), "/tracks/0/steps", "at least one step"},
        {"a layer", Piece({{"a", 1, 9, "A4"}}), "/tracks/0/layer", "0 to 3"},
    };
    for (const Case& c : cases) {
        Song song;
        std::string pointer, message;
        EXPECT_FALSE(CompileSong(c.desc, song, pointer, message)) << c.what;
        EXPECT_EQ(pointer, c.pointer) << c.what;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

TEST(MusicTest, NotesStartAtTheirOwnSampleWhateverTheBlockSize) {
    // 120 beats a minute, 4 steps a beat: a step is 5512.5 samples.
    const MusicDesc desc = Piece({{"a", 1, 0, "A4 . E5 A3 . . x ."}, {"b", 1, 0, "x . . . x . . ."}});
    std::vector<std::vector<NoteLog::Note>> runs;
    // With 735, two steps (11025 samples) are exactly 15 blocks, so even steps fall on a block's
    // edge and odd ones in the middle; with the other sizes most notes fall inside a block.
    for (int block : {64, 512, 735, 1024, 4096}) {
        Mixer mixer{{.sampleRate = kRate}};
        const int song = AddPiece(mixer, desc);
        ASSERT_GE(song, 0);
        ASSERT_TRUE(mixer.PlayMusic(song));
        NoteLog log;
        // A third pass would begin at frame 88200, the first one not mixed, so exactly twelve
        // notes are logged.
        MixInBlocks(mixer, kRate * 2, block, &log);  // one second is a whole pass of the 8 steps
        runs.push_back(log.notes);
    }
    // Steps 0, 2, 3, 6 of a and 0, 4 of b, each pass; two passes in two seconds.
    const double stepSamples = kRate * 60.0 / (120 * 4);
    // Step 0 is listed twice because both tracks start a note there. Odd steps end in half a
    // sample, as in 11 * 5512.5 = 60637.5, hence the tolerance of one sample below.
    std::vector<int64_t> want;
    for (int pass = 0; pass < 2; ++pass)
        for (int step : {0, 0, 2, 3, 4, 6})
            want.push_back(static_cast<int64_t>((pass * 8 + step) * stepSamples));
    for (const auto& run : runs) {
        ASSERT_EQ(run.size(), want.size());
        for (size_t i = 0; i < run.size(); ++i)
            EXPECT_NEAR(static_cast<double>(run[i].frame), want[i], 1.0) << i;
        // Rounding may put a note one sample off the ideal time, but it must be the same sample
        // for every block size.
        for (size_t i = 0; i < run.size(); ++i) EXPECT_EQ(run[i].frame, runs[0][i].frame);
    }
    // The pitch follows the note names: E5 over an A4 instrument, A3 an octave down.
    EXPECT_NEAR(runs[0][2].pitch, 659.2551 / 440, 1e-4);
    EXPECT_NEAR(runs[0][3].pitch, 0.5, 1e-6);
}

TEST(MusicTest, ALoopGoesBackToItsStartAndAJingleGivesWayToWhatFollows) {
    Mixer mixer{{.sampleRate = kRate}};
    int clips[2];
    MusicDesc looped = Piece({{"a", 1, 0, "x x x x"}});
    looped.loopStart = 2;
    const int loop = AddPiece(mixer, looped, clips);
    const int jingle = AddPiece(mixer, Piece({{"b", 1, 0, "x . . ."}}, 120, false));
    ASSERT_GE(loop, 0);
    ASSERT_GE(jingle, 0);

    // The jingle once (4 steps), then the loop: steps 0 1 2 3, then 2 3 2 3 …
    mixer.PlayMusic(jingle, loop);
    NoteLog log;
    const double step = kRate * 60.0 / (120 * 4);
    // Stopping 10 samples short of step 12 keeps its note out: one from the jingle and eight from
    // the loop make nine.
    MixInBlocks(mixer, static_cast<int>(step * 12) - 10, 512, &log);
    ASSERT_EQ(log.notes.size(), 9u);
    EXPECT_NE(log.notes[0].clip, clips[0]);  // the jingle's own instrument
    // Note i sounds at step 3 + i: the loop's first note at step 4, right after the jingle's four
    // steps, and its last at step 11.
    for (size_t i = 1; i < log.notes.size(); ++i) {
        EXPECT_EQ(log.notes[i].clip, clips[0]);
        EXPECT_NEAR(static_cast<double>(log.notes[i].frame), (3 + i) * step, 1.0) << i;
    }
    EXPECT_EQ(mixer.playingSong(), loop);

    // A jingle with nothing after it ends in silence.
    mixer.PlayMusic(jingle);
    // Five steps are one more than the jingle lasts, so its end lies within the mix.
    MixInBlocks(mixer, static_cast<int>(step * 5), 512, nullptr);
    EXPECT_EQ(mixer.playingSong(), -1);
}

TEST(MusicTest, IntensityBringsInItsLayersAtTheIntenseTempo) {
    MusicDesc desc = Piece({{"a", 1, 0, "x . . ."}, {"b", 1, 1, ". . x ."}});
    desc.intenseTempo = 1.5f;
    Mixer mixer{{.sampleRate = kRate}};
    int clips[2];
    const int song = AddPiece(mixer, desc, clips);
    mixer.PlayMusic(song);
    NoteLog calm, intense;
    MixInBlocks(mixer, kRate, 512, &calm);  // two passes at the base tempo
    // One second is exactly two passes, so the change falls on the start of a pass and the intense
    // log begins with a.
    mixer.SetMusicIntensity(1);
    MixInBlocks(mixer, kRate, 512, &intense);  // three passes at 1.5 times the tempo
    int layered = 0;
    for (const auto& n : calm.notes) layered += n.clip == clips[1];
    EXPECT_EQ(layered, 0);
    EXPECT_EQ(calm.notes.size(), 2u);
    // At 180 beats a minute a step is 3675 samples, so a second holds 12 steps, or three passes
    // with one note of each track. The two alternate, which puts b at the odd indexes.
    EXPECT_EQ(intense.notes.size(), 6u);
    for (size_t i = 1; i < intense.notes.size(); i += 2) EXPECT_EQ(intense.notes[i].clip, clips[1]);
}

TEST(MusicTest, TheMusicHasItsOwnGainUnderTheEffects) {
    Mixer mixer{{.sampleRate = kRate}};
    const int song = AddPiece(mixer, Piece({{"a", 1, 0, "x x x x"}}));
    ClipDesc tone = Blip(1000);
    // Long enough to sound through the whole quarter second measured at the end.
    tone.duration = 1;
    tone.sustain = 1;
    const int effect = mixer.AddClip(RenderClip(tone, kRate, "tone"));
    auto energy = [](const std::vector<float>& v) {
        double e = 0;
        for (float s : v) e += static_cast<double>(s) * s;
        return e;
    };
    mixer.PlayMusic(song);
    const double musicAlone = energy(MixInBlocks(mixer, kRate / 2, 512, nullptr));
    EXPECT_GT(musicAlone, 1.0);
    mixer.SetMusicGain(0);
    MixInBlocks(mixer, 2048, 512, nullptr);  // the gain ramps down
    // Compared with exactly zero, which is why the ramp is mixed and thrown away first.
    EXPECT_EQ(energy(MixInBlocks(mixer, kRate / 4, 512, nullptr)), 0.0);
    mixer.Play(effect);
    // The music's gain is still 0, so this energy comes from the effect alone.
    EXPECT_GT(energy(MixInBlocks(mixer, kRate / 4, 512, nullptr)), 1.0);
}

TEST(MusicTest, EveryShippedPieceLoadsAndARecordingOfItRepeats) {
    auto record = [](const std::string& path) {
        EngineContext ctx{3};
        ctx.MakeCurrent();
        ctx.audio().SetOutput(std::make_unique<RecordingOutput>(30), ctx.log);
        DataError e;
        const int song = ctx.audio().LoadMusic(path, &e);
        EXPECT_GE(song, 0) << e.ToString();
        ctx.audio().PlayMusic(song);
        // Ten seconds of engine time, stepped by hand so that both recordings get identical
        // frames.
        for (int frame = 0; frame < 600; ++frame) ctx.audio().EndFrame(1.0 / 60);
        EXPECT_TRUE(ctx.log.Texts(LogLevel::Error).empty()) << path;
        RecordingOutput* rec = ctx.audio().recording();
        EXPECT_FALSE(rec->musicNotes().empty()) << path;
        EXPECT_LE(rec->PeakSince(0), ctx.audio().mixer().ceiling());
        // Returned as a copy, since the output belongs to the context, which ends with this call.
        return rec->samples();
    };
    EngineContext probe;
    int n = 0;
    for (auto& entry : std::filesystem::directory_iterator(probe.resources().assetRoot() + "/Audio/Music")) {
        const std::string path = "Audio/Music/" + entry.path().stem().string();
        const std::vector<float> first = record(path);
        // Two fresh contexts must give the same samples bit for bit, with no tolerance.
        EXPECT_EQ(first, record(path)) << path;
        ++n;
    }
    // Without this, an empty folder would pass with nothing checked.
    EXPECT_GE(n, 4);
}
