// The player's progress in whole games on the real scene, with the settings in a folder of the
// test's own: a run that keeps progress starts where the last one left off, with the same stars
// and best shares; the title card holds the time until its tap, which is no shot; a run that
// keeps none neither reads nor writes it; the debug menu's button resets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "GameFixture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/Presenter.h"
#include "game/rules/ResultGrade.h"
#include "game/scene/GameScene.h"
#include "game/settings/ProgressKeeper.h"
#include "game/settings/SettingsDocument.h"
#include "game/views/LevelNumberView.h"
#include "game/views/TitleCardView.h"
#include "support/ScriptedPointer.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The settings folder of the game's runs for the life of this object.
class ConfigHome {
  public:
    explicit ConfigHome(const std::string& name) : dir_(name) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
        fs::create_directories(file().parent_path());
    }
    ~ConfigHome() {
        if (old_)
            setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    fs::path file() const { return dir_.path() / "paint-arena" / "settings.json"; }
    std::string text() const {
        std::stringstream s;
        s << std::ifstream(file(), std::ios::binary).rdbuf();
        return s.str();
    }
    Progress stored() const {
        SettingsDocument doc{engine::SettingsStore(file().string())};
        doc.Load();
        return doc.values().progress;
    }

  private:
    support::TempFolder dir_;
    std::optional<std::string> old_;
};

// Three short records that tell themselves apart by their player count.
std::vector<std::shared_ptr<Tessel::Scripts::Models::ILevelModel>> ThreeLevels() {
    return {Level("Arena01", 2, false, 3), Level("Arena02", 3, false, 3), Level("Arena01", 4, false, 3)};
}

int LevelNumberShown(const GameRun& run) {
    auto* view = run.ctx->scene().FindComponent<LevelNumberView>(true);
    return view ? view->shown() : -1;
}

}  // namespace

TEST(ProgressRun, AKeptRunStartsAtTheNextLevelWithTheSameStarsAndBestShare) {
    ConfigHome home("progress-run");
    Progress afterFirst;
    {
        GameRun run;
        run.keepProgress = true;
        ASSERT_TRUE(run.Start(4, ThreeLevels()));
        ASSERT_TRUE(run.RunLevels(2, 60));
        EXPECT_EQ(LevelNumberShown(run), 2);
        const auto& reports = run.game->levelReports();
        ASSERT_EQ(reports.size(), 2u);
        afterFirst = home.stored();
        EXPECT_EQ(afterFirst.nextLevel, 2);
        EXPECT_EQ(afterFirst.levelsPlayed, 2);
        int wins = 0;
        for (int record = 0; record < 2; ++record) {
            const LevelReport& r = reports[record];
            const auto user = *std::find_if(r.players.begin(), r.players.end(),
                                            [](const LevelReport::Player& p) { return p.isUser; });
            wins += user.place == 1;
            const Progress::LevelBest* best = afterFirst.Best(record);
            ASSERT_NE(best, nullptr) << record;
            EXPECT_EQ(best->bestShare, user.share);
            EXPECT_EQ(best->stars,
                      ResultGrade::Of(user.place, user.share, static_cast<int>(r.players.size())).stars);
        }
        EXPECT_EQ(afterFirst.wins, wins);
    }
    // The next run: the third record, numbered 3, the earlier bests as they were.
    GameRun again;
    again.keepProgress = true;
    ASSERT_TRUE(again.Start(4, ThreeLevels()));
    ASSERT_TRUE(again.RunUntil(5, [&] { return again.Playing(); }));
    EXPECT_EQ(again.game->progress()->record(), 2);
    EXPECT_EQ(again.presenter()->allPlayerViews().size(), 4u);
    EXPECT_EQ(LevelNumberShown(again), 3);
    EXPECT_EQ(again.game->progress()->progress(), afterFirst);
    // The list wraps: after the last record comes the first.
    ASSERT_TRUE(again.RunLevels(1, 30));
    EXPECT_EQ(home.stored().nextLevel, 0);
    EXPECT_EQ(home.stored().levelsPlayed, 3);
}

TEST(ProgressRun, TheTitleCardHoldsTheTimeAndTheGestureThatDismissesItIsNoShot) {
    ConfigHome home("progress-title");
    GameRun run;
    run.titleCard = true;
    ASSERT_TRUE(run.Start(6, {Level("Arena01", 2, false, 5)}, /*autoplay=*/false));
    auto* card = run.ctx->scene().FindComponent<TitleCardView>(true);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.presenter() && run.presenter()->isSetupLevel(); }));
    // However long the card waits, the level's time stands and nobody plays.
    run.RunUntil(3, [] { return false; });
    EXPECT_TRUE(card->showing());
    EXPECT_FALSE(run.presenter()->isStarted());
    EXPECT_FLOAT_EQ(run.presenter()->timer(), 5.0f);
    PlayerView* ball = run.UserBall();
    ASSERT_NE(ball, nullptr);
    const engine::Vector3 start = ball->rigidbody()->position();

    // A full slingshot gesture on the card: it dismisses the card and flings nothing.
    auto& pointer = support::ScriptedPointer::Of(*run.ctx);
    pointer.Drag(run.ctx->time.frameCount + 1, {270, 300}, {270, 600}, 12);
    run.RunUntil(1, [&] { return pointer.finished(); });
    ASSERT_TRUE(run.RunUntil(1, [&] { return run.presenter()->isStarted(); }));
    EXPECT_FALSE(card->showing());
    run.RunUntil(0.5f, [] { return false; });
    EXPECT_LT((ball->rigidbody()->position() - start).magnitude(), 0.05f)
        << "no shot from the card's gesture";
    EXPECT_LT(run.presenter()->timer(), 5.0f);
    EXPECT_GT(run.presenter()->timer(), 4.0f);

    // The same gesture now is a shot: the drag area has the screen again.
    pointer.Drag(run.ctx->time.frameCount + 1, {270, 300}, {270, 600}, 12);
    run.RunUntil(1.5f, [] { return false; });
    EXPECT_GT((ball->rigidbody()->position() - start).magnitude(), 0.5f);
}

TEST(ProgressRun, ARunThatKeepsNoProgressNeitherReadsNorWritesIt) {
    ConfigHome home("progress-ignored");
    const std::string stored =
        R"({"version": 1, "progress": {"nextLevel": 2, "levelsPlayed": 9, "wins": 4, "levels": []}})";
    std::ofstream(home.file(), std::ios::binary) << stored;
    GameRun run;
    ASSERT_TRUE(run.Start(4, ThreeLevels()));
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
    EXPECT_EQ(run.game->progress()->record(), 0);
    EXPECT_EQ(LevelNumberShown(run), 1);
    ASSERT_TRUE(run.RunLevels(1, 30));
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
    EXPECT_EQ(LevelNumberShown(run), 2) << "the run numbers its own levels";
    EXPECT_EQ(home.text(), stored);
}

TEST(ProgressRun, TheDebugMenusButtonResetsTheStoredProgress) {
    ConfigHome home("progress-reset");
    std::ofstream(home.file(), std::ios::binary)
        << R"({"version": 1, "sound": {"muted": true}, "progress": {"nextLevel": 1, "levelsPlayed": 6, "wins": 2,
              "levels": [{"record": 0, "stars": 3, "bestShare": 61}]}})";
    GameRun run;
    run.keepProgress = true;
    ASSERT_TRUE(run.Start(4, ThreeLevels()));
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
    EXPECT_EQ(LevelNumberShown(run), 7);
    engine::SceneObject* button = nullptr;
    for (auto* b : run.ctx->scene().FindComponents<engine::Button>(true))
        if (b->sceneObject().name() == "ResetProgressButton") button = &b->sceneObject();
    ASSERT_NE(button, nullptr);
    // The menu opened, as its access code does.
    button->transform().parent()->sceneObject().SetActive(true);
    button->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(home.stored(), Progress{});
    EXPECT_NE(home.text().find("\"muted\": true"), std::string::npos) << "the other settings stay";
    EXPECT_EQ(LevelNumberShown(run), 1);
}
