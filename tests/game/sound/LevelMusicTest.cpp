// A seeded level on the real scene with its music: the loop follows the level, rises over the last
// ten seconds and gives way to the jingle that says how the level went, then to the result's loop;
// the mix repeats exactly, is rarely silent, never clips, and the user's effects stand out over the
// music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../presentation/GameFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingOutput.h"
#include "engine/scene/Scene.h"
#include "game/presentation/Presenter.h"
#include "game/scene/AutoPlayer.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/ResultView.h"

using namespace engine;

namespace {

constexpr int kRate = 44100;
constexpr int kLevelSeconds = 12;

struct Recorded {
    std::vector<float> samples;  // from sample frame 0 of the stream on
    std::vector<MusicNoteEvent> notes;
    std::vector<AudioEvent> effects;
    int64_t levelStart = -1, resultShown = -1;
    bool userWon = false;
};

enum class Mix { Full, MusicOnly, EffectsOnly };

// Plays one autoplayed level of Arena01 with three players and keeps everything the output heard.
Recorded PlayLevel(Mix mix) {
    GameRun run;
    Recorded out;
    EXPECT_TRUE(run.Start(21, {Level("Arena01", 3, false, kLevelSeconds)}));
    AudioSystem& audio = run.ctx->audio();
    audio.SetOutput(std::make_unique<RecordingOutput>(120, 100000), run.ctx->log);
    audio.SetEffectsEnabled(mix != Mix::MusicOnly);
    audio.SetMusicEnabled(mix != Mix::EffectsOnly);
    RecordingOutput* rec = audio.recording();
    ResultView* result = run.vc->uiViews().resultView();
    int afterResult = 0;
    for (int i = 0; i < 60 * (kLevelSeconds + 20) && afterResult < 240; ++i) {
        const int64_t before = rec->framesRecorded();
        run.loop->RunFrame(1.0f / 60.0f);
        if (out.levelStart < 0 && run.presenter() && run.presenter()->isStarted()) out.levelStart = before;
        if (result->sceneObject().activeInHierarchy() && afterResult++ == 0) {
            out.resultShown = before;
            // The list stays up: the calm loop under it is heard too.
            if (auto* autoplayer = run.ctx->scene().FindComponent<AutoPlayer>()) autoplayer->SetGame(nullptr);
        }
    }
    EXPECT_EQ(afterResult, 240) << "the result list never showed";
    for (auto& line : run.Log())
        out.userWon |= line.rfind("[Result] 1st", 0) == 0 && line.find("(you)") != std::string::npos;
    out.samples.assign(static_cast<size_t>(rec->keptFrom()), 0.0f);  // before the output was set: nothing
    out.samples.insert(out.samples.end(), rec->samples().begin(), rec->samples().end());
    out.notes.assign(rec->musicNotes().begin(), rec->musicNotes().end());
    for (auto& e : rec->events())
        if (e.kind == AudioEvent::Kind::Started) out.effects.push_back(e);
    return out;
}

std::vector<MusicNoteEvent> NotesOf(const Recorded& r, const std::string& song) {
    std::vector<MusicNoteEvent> out;
    for (auto& n : r.notes)
        if (n.song == song) out.push_back(n);
    return out;
}

float Rms(const std::vector<float>& s, int64_t from, int64_t to) {
    double e = 0;
    int64_t n = 0;
    for (int64_t i = std::max<int64_t>(0, from); i < std::min<int64_t>(to, static_cast<int64_t>(s.size()));
         ++i, ++n)
        e += static_cast<double>(s[static_cast<size_t>(i)]) * s[static_cast<size_t>(i)];
    return n ? static_cast<float>(std::sqrt(e / static_cast<double>(n))) : 0.0f;
}

float Peak(const std::vector<float>& s, int64_t from, int64_t to) {
    float p = 0;
    for (int64_t i = std::max<int64_t>(0, from); i < std::min<int64_t>(to, static_cast<int64_t>(s.size()));
         ++i)
        p = std::max(p, std::fabs(s[static_cast<size_t>(i)]));
    return p;
}

}  // namespace

TEST(LevelMusicTest, TheMusicFollowsTheLevelAndTheJingleSaysHowItWent) {
    const Recorded full = PlayLevel(Mix::Full);
    ASSERT_GE(full.levelStart, 0);
    ASSERT_GT(full.resultShown, full.levelStart);

    // The level's loop from its start; its upper layer (the shaker) only over the last ten seconds.
    auto play = NotesOf(full, "Audio/Music/Play");
    std::erase_if(play, [&](const MusicNoteEvent& n) { return n.frame >= full.resultShown + kRate; });
    ASSERT_FALSE(play.empty());
    EXPECT_GE(play.front().frame, full.levelStart);
    EXPECT_LT(play.front().frame, full.levelStart + kRate / 10);
    const int64_t levelEnd = full.levelStart + static_cast<int64_t>(kLevelSeconds) * kRate;
    int64_t firstShaker = -1;
    for (auto& n : play)
        if (n.clip == "Audio/Music/Play#shaker" && firstShaker < 0) firstShaker = n.frame;
    ASSERT_GE(firstShaker, 0) << "the music never rose";
    EXPECT_GT(firstShaker, levelEnd - 11 * kRate);
    EXPECT_LT(firstShaker, levelEnd - 9 * kRate);

    // At the end the jingle of the outcome, then the calmer loop under the result list.
    const std::string jingleName = full.userWon ? "Audio/Music/Win" : "Audio/Music/Lose";
    const auto jingle = NotesOf(full, jingleName);
    ASSERT_FALSE(jingle.empty()) << jingleName;
    EXPECT_TRUE(NotesOf(full, full.userWon ? "Audio/Music/Lose" : "Audio/Music/Win").empty());
    EXPECT_GE(jingle.front().frame, play.back().frame);
    EXPECT_NEAR(static_cast<double>(jingle.front().frame), static_cast<double>(full.resultShown),
                kRate * 0.1);
    const auto calm = NotesOf(full, "Audio/Music/Result");
    ASSERT_FALSE(calm.empty());
    EXPECT_GT(calm.front().frame, jingle.back().frame);

    // During play at most one 10 ms window in ten is digital silence, and nothing clips.
    const int window = kRate / 100;
    int windows = 0, silent = 0;
    for (int64_t at = full.levelStart; at + window <= full.resultShown; at += window) {
        ++windows;
        silent += Peak(full.samples, at, at + window) < 1.0f / 32768;
    }
    ASSERT_GT(windows, 1000);
    EXPECT_LT(silent * 10, windows) << silent << " of " << windows << " windows are silent";
    EXPECT_LT(Peak(full.samples, 0, static_cast<int64_t>(full.samples.size())), 0.96f);
}

TEST(LevelMusicTest, TheSeededMixRepeatsExactly) {
    EXPECT_EQ(PlayLevel(Mix::Full).samples, PlayLevel(Mix::Full).samples);
}

TEST(LevelMusicTest, TheEffectsStandOutOverTheMusic) {
    // Each effect played at full gain peaks at least 6 dB over the music's level (its RMS) in the
    // same 100 ms, and over the music's own peak there.
    const Recorded music = PlayLevel(Mix::MusicOnly);
    const Recorded effects = PlayLevel(Mix::EffectsOnly);
    ASSERT_EQ(music.levelStart, effects.levelStart);
    int checked = 0;
    for (const AudioEvent& e : effects.effects) {
        if (e.gain < 0.85f || e.frame < effects.levelStart || e.clip == "Audio/Pull" ||
            e.clip == "Audio/Click")
            continue;
        const int64_t to = e.frame + kRate / 10;
        const float effectPeak = Peak(effects.samples, e.frame, to);
        EXPECT_GE(effectPeak, 2.0f * Rms(music.samples, e.frame, to)) << e.clip << " at sample " << e.frame;
        EXPECT_GT(effectPeak, Peak(music.samples, e.frame, to)) << e.clip << " at sample " << e.frame;
        ++checked;
    }
    EXPECT_GE(checked, 3);
}
