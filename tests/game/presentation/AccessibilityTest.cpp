// The colour-blind and reduced-motion settings on a whole game: what they change on screen and
// that they change nothing else.
#include <gtest/gtest.h>

#include <map>

#include "GameFixture.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/painting/PaintableGround.h"
#include "game/presentation/LevelFeedback.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/settings/AccessSettings.h"
#include "game/views/CountdownView.h"
#include "game/views/NamePlateView.h"
#include "kit/Views/FxView.h"

namespace {

// Every live ranking of a level as the presenter ranks it, and the paint it read.
class RankingRecorder : public engine::Component {
  public:
    GameRun* run = nullptr;
    size_t seen = 0;
    std::vector<std::map<std::string, int>> shares;
    std::vector<std::vector<engine::Color>> samples;

    void Update() override {
        Presenter* p = run->presenter();
        if (!p || p->levelStats().finished() || p->levelStats().timeline().size() == seen) return;
        seen = p->levelStats().timeline().size();
        std::map<std::string, int> row;
        for (const auto& r : p->CalcRanking()) row[r.name] = r.value;
        shares.push_back(row);
        samples.push_back(p->FetchFieldColors());
    }
};

struct Played {
    std::vector<std::map<std::string, int>> shares;
    std::vector<std::vector<engine::Color>> samples;
    bool shownDiffersFromPaint = false;
    float groundPatterns = -1;
    int platesWithPattern = 0;
};

Played PlayWith(int colorBlind) {
    Played out;
    GameRun run;
    run.colorBlind = colorBlind;
    EXPECT_TRUE(run.Start(13, {Level("Arena03", 6, false, 10)}));
    auto* recorder = run.ctx->scene().CreateObject("Recorder")->AddComponent<RankingRecorder>();
    recorder->run = &run;
    // Into the level: what it shows.
    for (int i = 0; i < 120 && !(run.presenter() && run.presenter()->isStarted()); ++i)
        run.loop->RunFrame(1 / 60.f);
    for (const auto& p : run.game->rule()->allPlayers())
        out.shownDiffersFromPaint = out.shownDiffersFromPaint || !(p->color() == p->paintColor());
    if (auto* ground = run.ctx->scene().FindComponent<PaintableGround>())
        if (ground->material()) out.groundPatterns = ground->material()->GetFloat("_Patterns");
    for (auto* plate : run.ctx->scene().FindComponents<NamePlateView>())
        for (auto* image : plate->sceneObject().GetComponentsInChildren<engine::Image>(true))
            if (image->texture) ++out.platesWithPattern;
    EXPECT_TRUE(run.RunLevels(1, 30));
    out.shares = recorder->shares;
    out.samples = recorder->samples;
    return out;
}

}  // namespace

// The patterns and the other palette are shown, never painted: with either colour-blind setting
// the paint read back is the same sample for sample and every live ranking gives the same shares.
TEST(Accessibility, ColourBlindSettingsShowOtherColoursAndPatternsButRankTheSame) {
    const Played off = PlayWith(0);
    ASSERT_GE(off.shares.size(), 3u);
    int painted = 0;
    for (const auto& [name, share] : off.shares.back()) painted += share;
    EXPECT_GT(painted, 10);
    EXPECT_FALSE(off.shownDiffersFromPaint);
    EXPECT_EQ(off.groundPatterns, 0.0f);
    EXPECT_EQ(off.platesWithPattern, 0);
    for (int mode : {1, 2}) {
        const Played on = PlayWith(mode);
        EXPECT_TRUE(on.shownDiffersFromPaint) << mode;
        EXPECT_EQ(on.groundPatterns, 1.0f) << mode;
        EXPECT_EQ(on.platesWithPattern, 6) << mode;
        EXPECT_EQ(on.shares, off.shares) << mode;
        ASSERT_EQ(on.samples.size(), off.samples.size()) << mode;
        for (size_t i = 0; i < on.samples.size(); ++i)
            EXPECT_TRUE(on.samples[i] == off.samples[i]) << mode << " " << i;
    }
}

// Reduced motion: a hard hit of a person's ball neither shakes the camera nor stops the ball,
// the countdown shows its numbers at rest, and the win confetti keeps a quarter of its particles.
TEST(Accessibility, ReducedMotionTurnsTheShakeTheHitStopAndTheSpringsOff) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        GameRun run;
        run.reducedMotion = reduced;
        ASSERT_TRUE(run.Start(3, {Level("Arena01", 2, false, 30)}, /*autoplay=*/false));
        for (int i = 0; i < 120 && !(run.presenter() && run.presenter()->isStarted()); ++i)
            run.loop->RunFrame(1 / 60.f);
        ASSERT_TRUE(run.presenter() && run.presenter()->isStarted());
        LevelFeedback& feedback = run.presenter()->feedback();
        EXPECT_EQ(feedback.calm(), reduced);
        feedback.UserHit(LevelFeedback::kHardHit * 2, /*userPulling=*/false);
        EXPECT_EQ(feedback.shakesPlayed(), reduced ? 0 : 1);
        EXPECT_EQ(feedback.hitStopsPlayed(), reduced ? 0 : 1);

        CountdownView* countdown = run.vc->guidance().countdown();
        ASSERT_NE(countdown, nullptr);
        ASSERT_NE(countdown->_text.get(), nullptr);
        countdown->ShowSeconds(3);
        const float start = countdown->_text->fontSize;
        countdown->Update();  // a frame on (the level's own timer would hide it: 30 s are left)
        const float later = countdown->_text->fontSize;
        if (reduced)
            EXPECT_EQ(start, later);  // no spring: the size at rest throughout
        else
            EXPECT_GT(start, later);  // springs up and settles

        int burst = 0;
        for (auto& ps : run.vc->gameViews().completeFx()->_particles)
            for (const auto& b : ps->emission.bursts) burst += b.count;
        EXPECT_EQ(burst, reduced ? 20 : 80);  // two systems of 40 as authored

        // Switched during the run (as a settings panel would), at once and both ways.
        run.game->accessSettings()->SetReducedMotionForRun(!reduced);
        EXPECT_EQ(feedback.calm(), !reduced);
        burst = 0;
        for (auto& ps : run.vc->gameViews().completeFx()->_particles)
            for (const auto& b : ps->emission.bursts) burst += b.count;
        EXPECT_EQ(burst, reduced ? 80 : 20);
    }
}
