/*
 * Checks that sound, vibration and access settings last from one run to the next through a JSON
 * file in a temporary folder. A Stored object plays one run: it loads, changes settings and goes
 * out of scope, and the next one built on the same path must find what was kept. The audio system
 * and the vibration switch outlive these runs, so tests set them to other values in between, and
 * what is seen after Load has to come from the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingOutput.h"
#include "engine/core/EngineContext.h"
#include "engine/platform/Vibration.h"
#include "game/rules/GameData.h"
#include "game/settings/AccessSettings.h"
#include "game/settings/SettingsDocument.h"
#include "game/sound/SoundSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct SoundSettingsTest : ::testing::Test {
    // The process id keeps test processes running side by side out of each other's folder. dir
    // must stay declared before file, which is built from it.
    fs::path dir = fs::temp_directory_path() / ("pa-settings-" + std::to_string(::getpid()));
    fs::path file = dir / "paint-arena" / "settings.json";
    EngineContext ctx{1};
    AudioSystem* audio = nullptr;

    SoundSettingsTest() {
        // A folder left by an earlier process with the same id would break the checks that start
        // with nothing stored.
        fs::remove_all(dir);
        ctx.MakeCurrent();
        ctx.log.SetMuted(true);
        audio = &ctx.audio();
        audio->SetOutput(std::make_unique<RecordingOutput>(), ctx.log);
    }
    ~SoundSettingsTest() override { fs::remove_all(dir); }
    // A missing file reads as an empty string, so a comparison with expected text fails instead of
    // throwing.
    std::string Read(const fs::path& p) const {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// One run's settings: the document and the sound settings that use it.
struct Stored {
    // Must stay declared before sound, whose initializer uses it; members are built in this order
    // and destroyed in reverse.
    SettingsDocument document;
    SoundSettings sound{document};
    explicit Stored(const fs::path& file) : document(SettingsStore(file.string())) {}
};

}  // namespace

TEST_F(SoundSettingsTest, MuteAndVolumeAreKeptBetweenRunsButMuteForRunIsNot) {
    {
        Stored first_{file};
        SoundSettings& first = first_.sound;
        first.Load();  // nothing stored yet: sound on, full volume
        EXPECT_FALSE(audio->muted());
        EXPECT_FLOAT_EQ(audio->volume(), 1.0f);
        // Loading alone must not create the file; only a change does.
        EXPECT_FALSE(fs::exists(file));
        first.SetVolume(0.4f);
        first.SetMuted(true);
        EXPECT_TRUE(audio->muted());
        EXPECT_FLOAT_EQ(audio->volume(), 0.4f);
    }
    // The opposite of what the first run stored, so muted and 0.4 below can only come from the
    // file.
    audio->SetMuted(false);
    audio->SetVolume(1);
    {
        Stored second_{file};
        SoundSettings& second = second_.sound;
        second.Load();
        EXPECT_TRUE(second.muted());
        EXPECT_TRUE(audio->muted());
        EXPECT_FLOAT_EQ(audio->volume(), 0.4f);
        second.SetMuted(false);
        // Comes after the stored SetMuted(false): if this mute reached the file, the third run
        // would load true.
        second.MuteForRun();
        EXPECT_TRUE(audio->muted());
    }
    Stored third_{file};
    SoundSettings& third = third_.sound;
    third.Load();
    EXPECT_FALSE(third.muted());
    EXPECT_TRUE(ctx.log.Texts(LogLevel::Error).empty());
}

TEST_F(SoundSettingsTest, AnUnreadableFileIsReportedWithItsPlaceAndKeptAsideBeforeItIsReplaced) {
    fs::create_directories(file.parent_path());
    // Valid JSON with one value of the wrong type. The good "muted" beside it must not be applied
    // either: the file counts as a whole or not at all.
    const std::string bad = "{\"muted\": true,\n \"volume\": \"loud\"}";
    std::ofstream(file) << bad;
    Stored s_{file};
    SoundSettings& s = s_.sound;
    s.Load();
    auto errors = ctx.log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("/volume"), std::string::npos) << errors[0];
    EXPECT_FALSE(audio->muted());  // the defaults
    EXPECT_EQ(Read(file), bad);    // untouched until a change
    s.SetMuted(true);
    EXPECT_EQ(Read(fs::path(file.string() + ".bad")), bad);
    // The bad file also said muted, yet loading it gave false, so true here shows that the
    // replacement was read.
    Stored again_{file};
    SoundSettings& again = again_.sound;
    again.Load();
    EXPECT_TRUE(again.muted());
}

namespace {
// The listener is a plain function pointer and can't capture, so the count lives outside the test.
int g_vibrations = 0;
void CountVibration(const int*, int) {
    ++g_vibrations;
}
}  // namespace

// Effects, music and vibration switch alone, reach the audio system and the vibration motor at
// once, and are what the next run finds; the colour-blind and reduced-motion settings come back
// too, and a one-run choice is not stored.
TEST_F(SoundSettingsTest, EachSwitchIsAppliedAloneAndKeptWithTheAccessSettings) {
    engine::SetVibrationListener(&CountVibration);
    {
        Stored first{file};
        AccessSettings access{first.document};
        first.sound.Load();
        access.Load();
        EXPECT_TRUE(audio->effectsEnabled() && audio->musicEnabled() && engine::VibrationEnabled());
        EXPECT_EQ(access.colorBlind(), Theme::ColorBlindMode::Off);
        EXPECT_FALSE(access.reducedMotion());  // "system" on a desktop: full motion

        first.sound.SetEffects(false);
        EXPECT_FALSE(audio->effectsEnabled());
        EXPECT_TRUE(audio->musicEnabled());
        EXPECT_TRUE(engine::VibrationEnabled());
        first.sound.SetVibration(false);
        EXPECT_FALSE(engine::VibrationEnabled());
        EXPECT_TRUE(audio->musicEnabled());
        // With the listener still set, a count of zero means the switch stopped the call before it
        // got there.
        g_vibrations = 0;
        engine::Vibrate(30);
        EXPECT_EQ(g_vibrations, 0);
        access.SetColorBlind(Theme::ColorBlindMode::BlueYellow);
        access.SetReducedMotion(true);
        // Set after the stored BlueYellow, so a leak into the file would show as a different value
        // there.
        access.SetColorBlindForRun(Theme::ColorBlindMode::RedGreen);  // not stored
        EXPECT_EQ(access.colorBlind(), Theme::ColorBlindMode::RedGreen);
    }
    // These searches include the space after the colon, so they also depend on how the file is
    // laid out.
    const std::string text = Read(file);
    EXPECT_NE(text.find("\"effects\": false"), std::string::npos) << text;
    EXPECT_NE(text.find("\"colorBlind\": \"blue-yellow\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"reducedMotion\": \"on\""), std::string::npos) << text;
    // The next run starts with every switch as the file has it, whatever the audio system had.
    audio->SetEffectsEnabled(true);
    engine::SetVibrationEnabled(true);
    {
        Stored second{file};
        AccessSettings access{second.document};
        second.sound.Load();
        access.Load();
        EXPECT_FALSE(second.sound.effects());
        EXPECT_FALSE(audio->effectsEnabled());
        EXPECT_TRUE(second.sound.music());
        EXPECT_FALSE(engine::VibrationEnabled());
        EXPECT_EQ(access.colorBlind(), Theme::ColorBlindMode::BlueYellow);
        EXPECT_TRUE(access.reducedMotion());
        // This run turns each switch the other way: effects and vibration off to on, music on to
        // off. The third run thus proves that both values survive.
        second.sound.SetMusic(false);
        EXPECT_FALSE(audio->musicEnabled());
        second.sound.SetEffects(true);
        second.sound.SetVibration(true);
        access.SetColorBlind(Theme::ColorBlindMode::Off);
        access.SetReducedMotion(false);
        EXPECT_TRUE(audio->effectsEnabled());
        EXPECT_FALSE(audio->musicEnabled());
        EXPECT_TRUE(engine::VibrationEnabled());
    }
    Stored third{file};
    AccessSettings access{third.document};
    third.sound.Load();
    access.Load();
    EXPECT_TRUE(third.sound.effects());
    EXPECT_FALSE(third.sound.music());
    EXPECT_TRUE(third.sound.vibration());
    EXPECT_EQ(access.colorBlind(), Theme::ColorBlindMode::Off);
    EXPECT_FALSE(access.reducedMotion());
    // False is also what the default gives here, so only the text tells a stored "off" from a
    // setting that was never made.
    EXPECT_NE(Read(file).find("\"reducedMotion\": \"off\""), std::string::npos);
    third.sound.SetMusic(true);
    EXPECT_TRUE(audio->musicEnabled());
    // The listener outlasts the fixture. The checks above are all EXPECT, so a failed one still
    // lets the test get here and remove it.
    engine::SetVibrationListener(nullptr);
    EXPECT_TRUE(ctx.log.Texts(LogLevel::Error).empty());
}
