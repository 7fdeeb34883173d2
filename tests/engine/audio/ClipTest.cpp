/*
 * Checks sound effects from their description to the loaded clip. The first tests render
 * descriptions directly and measure the samples: length, peak, silence at the ends and pitch. Bad
 * descriptions must parse but fail validation with the key at fault. The last two go through an
 * EngineContext, which is made current and given a recording output before effects are loaded from
 * JSON files. There a good file must load only once, and a bad one must be reported a single time
 * with its place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingOutput.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"

using namespace engine;

namespace {

// Measured from the samples themselves, so that the clip's own peak field can be checked against
// it. A clip without samples gives 0.
float Peak(const AudioClip& c) {
    float p = 0;
    for (float s : c.samples) p = std::max(p, std::fabs(s));
    return p;
}

// Zero crossings per second of the first and of the last tenth of a clip: a rough pitch.
double CrossingsPerSecond(const AudioClip& c, size_t from, size_t to) {
    int n = 0;
    // Counts changes of sign between neighbours, with zero taken as positive. The range must not
    // be empty, as its length is divided by below.
    for (size_t i = from + 1; i < to; ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    return n / (static_cast<double>(to - from) / c.sampleRate);
}

}  // namespace

TEST(ClipTest, RenderedClipHasTheDescribedLengthAndPeakAndNeverClips) {
    struct Case {
        Waveform wave;
        float duration, volume, lowpass, highpass;
    };
    const Case cases[] = {
        {Waveform::Sine, 0.25f, 0.5f, 0, 0},     {Waveform::Square, 0.1f, 1.0f, 0, 0},
        {Waveform::Triangle, 0.3f, 0.8f, 0, 0},  {Waveform::Saw, 0.05f, 0.3f, 2000, 200},
        {Waveform::Noise, 0.4f, 0.7f, 800, 100},
    };
    for (const Case& k : cases) {
        ClipDesc d;
        d.wave = k.wave;
        d.duration = k.duration;
        d.volume = k.volume;
        d.lowpass = k.lowpass;
        d.highpass = k.highpass;
        d.attack = 0.01f;
        d.decay = 0.01f;
        d.release = 0.02f;
        std::string pointer, message;
        ASSERT_TRUE(d.Validate(pointer, message)) << pointer << ": " << message;
        auto clip = RenderClip(d, 44100, "case");
        SCOPED_TRACE(static_cast<int>(k.wave));
        EXPECT_EQ(clip->samples.size(), static_cast<size_t>(std::lround(k.duration * 44100)));
        EXPECT_NEAR(clip->seconds(), k.duration, 1e-4);
        // The peak must equal the volume also for the filtered waves, so the level has to be set
        // after filtering.
        EXPECT_FLOAT_EQ(Peak(*clip), k.volume);
        EXPECT_FLOAT_EQ(clip->peak, k.volume);
        EXPECT_LE(Peak(*clip), 1.0f);
        // The envelope starts and ends in silence: no click at either end.
        EXPECT_NEAR(clip->samples.front(), 0.0f, 1e-3f);
        EXPECT_NEAR(clip->samples.back(), 0.0f, 0.02f);
        // The level curve never under-states what is still to come.
        EXPECT_FLOAT_EQ(clip->LevelAt(0), k.volume);
        // The position one past the last sample: nothing is left to play, so the level is exactly
        // zero.
        EXPECT_EQ(clip->LevelAt(static_cast<double>(clip->samples.size())), 0.0f);
    }
}

TEST(ClipTest, PitchSweepRisesOrFalls) {
    ClipDesc up;
    up.duration = 0.5f;
    up.frequency = 300;
    up.frequencyEnd = 1200;
    up.sustain = 1;
    up.release = 0.05f;
    ClipDesc down = up;
    std::swap(down.frequency, down.frequencyEnd);
    auto a = RenderClip(up, 44100), b = RenderClip(down, 44100);
    // A tenth is 2205 samples, or 0.05 s, the same as the release. The windows therefore leave out
    // the attack and end where the release begins.
    const size_t n = a->samples.size(), tenth = n / 10;
    // The windows centre on 15% and 85% of the sweep. Rising by equal ratios, the pitch grows
    // there by 4^0.7, about 2.64; a straight line from 300 to 1200 would give 1065 / 435, about
    // 2.45, and fail.
    EXPECT_GT(CrossingsPerSecond(*a, 8 * tenth, 9 * tenth), 2.5 * CrossingsPerSecond(*a, tenth, 2 * tenth));
    EXPECT_LT(CrossingsPerSecond(*b, 8 * tenth, 9 * tenth), 0.4 * CrossingsPerSecond(*b, tenth, 2 * tenth));
    // Without a sweep a 440 Hz tone crosses zero 880 times a second.
    ClipDesc flat;
    flat.duration = 0.5f;
    auto c = RenderClip(flat, 44100);
    EXPECT_NEAR(CrossingsPerSecond(*c, tenth, 9 * tenth), 880, 10);
}

TEST(ClipTest, BadDescriptionsAreRejectedWithTheKey) {
    struct Case {
        const char* text;
        const char* pointer;
    };
    const Case cases[] = {
        {R"({"duration": 0})", "/duration"},
        {R"({"duration": 0.1, "attack": 0.05, "decay": 0.05, "release": 0.05})", "/release"},
        {R"({"volume": 1.5})", "/volume"},
        {R"({"frequency": -3})", "/frequency"},
        {R"({"lowpassEnd": 500})", "/lowpassEnd"},
        {R"({"maxVoices": 0})", "/maxVoices"},
    };
    for (const Case& k : cases) {
        ClipDesc d;
        Resources res;
        static const FieldType type = MakeFieldType<ClipDesc>();
        // The text has to load without error, so that the refusal below comes from Validate and
        // not from the parser.
        ASSERT_TRUE(DataLoader::LoadValueText(res, k.text, "t.json", type, &d)) << k.text;
        std::string pointer, message;
        EXPECT_FALSE(d.Validate(pointer, message)) << k.text;
        EXPECT_EQ(pointer, k.pointer) << k.text << " -> " << message;
        EXPECT_FALSE(message.empty());
    }
}

TEST(ClipTest, AudioSystemLoadsEffectsOnceAndReportsBadFilesWithTheirPlace) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("pa-audio-" + std::to_string(::getpid()));
    fs::create_directories(root / "Audio");
    std::ofstream(root / "Audio/Good.json") << R"({"wave": "Noise", "duration": 0.2, "volume": 0.4})";
    std::ofstream(root / "Audio/Typo.json") << R"({"wave": "Sine", "volum": 0.4})";
    std::ofstream(root / "Audio/Wave.json") << R"({"wave": "Hum"})";
    std::ofstream(root / "Audio/Long.json") << R"({"duration": 0.1, "release": 0.2})";
    // The line break puts the missing colon on the second line, which the error must name.
    std::ofstream(root / "Audio/Broken.json") << "{\"duration\": 0.1,\n \"volume\" 0.4}";

    EngineContext ctx;
    ctx.MakeCurrent();
    // Muting does not stop the log from keeping its texts; the errors are counted at the end.
    ctx.log.SetMuted(true);
    ctx.resources().SetAssetRoot(root.string());
    auto& audio = ctx.audio();
    audio.SetOutput(std::make_unique<RecordingOutput>(), ctx.log);
    int good = audio.Load("Audio/Good");
    ASSERT_GE(good, 0);
    EXPECT_EQ(audio.Load("Audio/Good"), good);
    EXPECT_EQ(audio.mixer().clipCount(), 1);
    EXPECT_FLOAT_EQ(audio.mixer().clip(good)->peak, 0.4f);

    struct Bad {
        const char* path;
        const char* file;
        const char* place;
    };
    const Bad bad[] = {{"Audio/Typo", "Audio/Typo.json", "/volum"},
                       {"Audio/Wave", "Audio/Wave.json", "/wave"},
                       {"Audio/Long", "Audio/Long.json", "/release"},
                       {"Audio/Broken", "Audio/Broken.json", "line 2"},
                       {"Audio/Missing", "Audio/Missing.json", ""}};
    for (const Bad& b : bad) {
        DataError e;
        EXPECT_EQ(audio.Load(b.path, &e), -1) << b.path;
        EXPECT_EQ(e.file, b.file);
        EXPECT_NE(e.ToString().find(b.place), std::string::npos) << e.ToString();
        // Logged once, and a bad effect plays as nothing.
        EXPECT_EQ(audio.Load(b.path), -1);
        audio.Play(b.path);
    }
    EXPECT_EQ(ctx.log.Texts(LogLevel::Error).size(), std::size(bad));
    EXPECT_EQ(audio.mixer().clipCount(), 1);
    ctx.Shutdown();
    fs::remove_all(root);
}

TEST(ClipTest, EveryShippedEffectLoads) {
    EngineContext ctx;
    ctx.MakeCurrent();
    auto& audio = ctx.audio();
    audio.SetOutput(std::make_unique<RecordingOutput>(), ctx.log);
    int n = 0;
    for (auto& entry : std::filesystem::directory_iterator(ctx.resources().assetRoot() + "/Audio")) {
        if (!entry.is_regular_file()) continue;  // Audio/Music holds music, not effects
        std::string path = "Audio/" + entry.path().stem().string();
        DataError e;
        EXPECT_GE(audio.Load(path, &e), 0) << e.ToString();
        ++n;
    }
    // Without a lower bound, an empty folder would pass with nothing loaded.
    EXPECT_GE(n, 10);
    EXPECT_TRUE(ctx.log.Texts(LogLevel::Error).empty());
}
