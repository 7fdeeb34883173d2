// A scripted level on the real scene: the user's drag, the play, the timer and the result reach
// the recording output as the right effects in the right order; the speaker button silences it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../presentation/GameFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingOutput.h"
#include "engine/platform/PointerQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/UiRect.h"
#include "game/presentation/Presenter.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/settings/SettingsDocument.h"
#include "game/sound/SoundSettings.h"
#include "game/views/ResultView.h"
#include "game/views/SpeakerButtonView.h"

using namespace engine;

namespace {

std::vector<AudioEvent> Started(const RecordingOutput& rec, const std::string& clip = "") {
    std::vector<AudioEvent> out;
    for (auto& e : rec.events())
        if (e.kind == AudioEvent::Kind::Started && (clip.empty() || e.clip == clip)) out.push_back(e);
    return out;
}

Vector2 Centre(const UiRect& r) {
    Vector3 c[4];
    r.GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

}  // namespace

// The settings of this test's own: none stored when it starts, whatever earlier runs left.
struct OwnSettingsFolder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pa-level-sound-" + std::to_string(::getpid()));
    std::string before = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    OwnSettingsFolder() {
        std::filesystem::remove_all(dir);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    ~OwnSettingsFolder() {
        if (before.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", before.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
};

TEST(LevelSoundTest, AScriptedLevelSoundsInOrderAndTheSpeakerButtonSilencesIt) {
    OwnSettingsFolder settingsFolder;
    GameRun run;
    ASSERT_TRUE(run.Start(11, {Level("Arena01", 3, false, 8)}, /*autoplay=*/false));
    AudioSystem* audio = &run.ctx->audio();
    RecordingOutput* rec = audio->recording();
    ASSERT_NE(rec, nullptr);
    auto frame = [&] { run.loop->RunFrame(1.0f / 60.0f); };
    for (int i = 0; i < 600 && !(run.presenter() && run.presenter()->isStarted()); ++i) frame();
    ASSERT_TRUE(run.presenter()->isStarted());

    // The user pulls down by a growing amount over twelve frames and lets go.
    const float w = static_cast<float>(run.ctx->screen.width), h = static_cast<float>(run.ctx->screen.height);
    auto& pointer = run.ctx->input();
    pointer.Push({PointerInput::Type::Down, 0, {w * 0.5f, h * 0.5f}});
    frame();
    for (int i = 1; i <= 12; ++i) {
        pointer.Push({PointerInput::Type::Move, 0, {w * 0.5f, h * 0.5f - i * w * 0.03f}});
        frame();
    }
    pointer.Push({PointerInput::Type::Up, 0, {w * 0.5f, h * 0.5f - 12 * w * 0.03f}});
    frame();

    ResultView* result = run.vc->uiViews().resultView();
    int afterResult = 0;
    for (int i = 0; i < 60 * 20 && afterResult < 90; ++i) {
        frame();
        if (result->sceneObject().activeInHierarchy()) ++afterResult;
    }
    ASSERT_EQ(afterResult, 90) << "the result list never showed";

    // The drag: stretches rising in pitch, then one fling, before anything else of the user's.
    auto pulls = Started(*rec, "Audio/Pull");
    auto flings = Started(*rec, "Audio/Fling");
    ASSERT_GE(pulls.size(), 3u);
    ASSERT_EQ(flings.size(), 1u);
    for (size_t i = 1; i < pulls.size(); ++i) EXPECT_GT(pulls[i].pitch, pulls[i - 1].pitch);
    EXPECT_GT(flings[0].frame, pulls.back().frame);

    // The last five seconds tick once a second, rising; the result comes after the last tick and
    // says what the result list says.
    auto ticks = Started(*rec, "Audio/TimerTick");
    ASSERT_EQ(ticks.size(), 5u);
    for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(ticks[i].frame - ticks[i - 1].frame), 44100.0, 44100.0 * 0.05);
        EXPECT_GT(ticks[i].pitch, ticks[i - 1].pitch);
    }
    auto wins = Started(*rec, "Audio/Win"), losses = Started(*rec, "Audio/Lose");
    ASSERT_EQ(wins.size() + losses.size(), 1u);
    const AudioEvent& outcome = wins.empty() ? losses[0] : wins[0];
    EXPECT_GT(outcome.frame, ticks.back().frame);
    bool userFirst = false;
    for (auto& line : run.Log())
        userFirst |= line.rfind("[Result] 1st", 0) == 0 && line.find("(you)") != std::string::npos;
    EXPECT_EQ(!wins.empty(), userFirst);
    // Nothing but the game's effects, and the stream never clips.
    static const std::vector<std::string> known = {
        "Audio/Pull",   "Audio/Fling",     "Audio/GateUp", "Audio/GateDown", "Audio/Recolor", "Audio/Bump",
        "Audio/RankUp", "Audio/TimerTick", "Audio/Win",    "Audio/Lose",     "Audio/Click"};
    for (auto& e : Started(*rec))
        EXPECT_NE(std::find(known.begin(), known.end(), e.clip), known.end()) << e.clip;
    EXPECT_LE(rec->PeakSince(0), audio->mixer().ceiling());
    EXPECT_GT(rec->PeakSince(0), 0.05f);
    // The stream is as long as the game time that passed.
    EXPECT_NEAR(static_cast<double>(rec->framesRecorded()) / 44100.0, run.ctx->time.unscaledTime, 0.05);

    // The speaker button mutes: no click is heard, the output is silent, and the setting is stored.
    auto* speaker = run.ctx->scene().FindComponent<SpeakerButtonView>();
    ASSERT_NE(speaker, nullptr);
    Vector2 at = Centre(*speaker->transform().asUiRect());
    auto click = [&] {
        pointer.Push({PointerInput::Type::Down, 1, at});
        frame();
        pointer.Push({PointerInput::Type::Up, 1, at});
        frame();
    };
    const size_t clicksBefore = Started(*rec, "Audio/Click").size();
    click();
    EXPECT_TRUE(audio->muted());
    EXPECT_TRUE(result->sceneObject().activeInHierarchy())
        << "the press went to the button, not the play field";
    EXPECT_TRUE(speaker->_cross->activeSelf());
    for (int i = 0; i < 3; ++i) frame();  // the fade
    const int64_t silentFrom = rec->framesRecorded();
    audio->Play("Audio/Win");
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(rec->PeakSince(silentFrom), 0.0f);
    EXPECT_EQ(Started(*rec, "Audio/Click").size(), clicksBefore);
    std::ifstream stored(run.game->settings()->store().location());
    std::stringstream text;
    text << stored.rdbuf();
    EXPECT_NE(text.str().find("\"muted\": true"), std::string::npos) << text.str();
    EXPECT_EQ(run.game->settings()->store().location(),
              (settingsFolder.dir / "paint-arena/settings.json").string());

    // A second press turns the sound on again, and its click is heard.
    click();
    EXPECT_FALSE(audio->muted());
    EXPECT_FALSE(speaker->_cross->activeSelf());
    frame();
    EXPECT_EQ(Started(*rec, "Audio/Click").size(), clicksBefore + 1);
}
