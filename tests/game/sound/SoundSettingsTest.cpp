#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingOutput.h"
#include "engine/core/EngineContext.h"
#include "game/settings/SettingsDocument.h"
#include "game/sound/SoundSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct SoundSettingsTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("pa-settings-" + std::to_string(::getpid()));
    fs::path file = dir / "paint-arena" / "settings.json";
    EngineContext ctx{1};
    AudioSystem* audio = nullptr;

    SoundSettingsTest() {
        fs::remove_all(dir);
        ctx.MakeCurrent();
        ctx.log.SetMuted(true);
        audio = &ctx.audio();
        audio->SetOutput(std::make_unique<RecordingOutput>(), ctx.log);
    }
    ~SoundSettingsTest() override { fs::remove_all(dir); }
    std::string Read(const fs::path& p) const {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// One run's settings: the document and the sound settings that use it.
struct Stored {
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
        EXPECT_FALSE(fs::exists(file));
        first.SetVolume(0.4f);
        first.SetMuted(true);
        EXPECT_TRUE(audio->muted());
        EXPECT_FLOAT_EQ(audio->volume(), 0.4f);
    }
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
    Stored again_{file};
    SoundSettings& again = again_.sound;
    again.Load();
    EXPECT_TRUE(again.muted());
}
