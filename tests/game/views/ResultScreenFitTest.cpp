// The result screen on the real scene at the screen shapes a phone can have, from a tall 9:21
// portrait to a 21:9 landscape: the panel is sized to its rows, everything on it (the level's
// line, the banner, the stars, every row, the chart, Retry and "Tap to continue") is on the
// screen, inside the panel and clear of the others, no text runs out of its place, and the panel
// keeps clear of the timer and the speaker button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../presentation/GameFixture.h"
#include "engine/ui/TextLabel.h"
#include "game/presentation/Presenter.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/ResultView.h"
#include "game/views/TimerView.h"
#include "support/ScreenBox.h"

using namespace engine;

namespace {

using support::Box;
using support::ScreenBox;

struct Part {
    std::string name;
    Box box;
};

struct Shown {
    Box screen, panel;
    std::vector<Part> parts;
    float rowHeight = 0;  // on the screen, pixels
};

// Plays a short level of `players` at the size to its result list, past the lock (so that Retry
// and the hint show), and checks the screen's parts; what it saw is handed back.
// With `turnTo` the screen turns to that size while the list is up.
struct Turn {
    int w = 0, h = 0;
};
Shown CheckResultScreen(int w, int h, int players, const char* language = "en", Turn turnTo = {}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", " + std::to_string(players) + " players, " +
                 language);
    Shown s;
    GameRun run;
    EXPECT_TRUE(run.Start(7, {Level("Arena03", players, false, 2)}, /*autoplay=*/false, w, h));
    if (!run.game) return s;
    run.game->ShowLanguage(language);
    ResultView* view = run.vc->uiViews().resultView();
    EXPECT_TRUE(run.RunUntil(8, [&] { return view->sceneObject().activeInHierarchy(); }));
    EXPECT_TRUE(run.RunUntil(1.5f, [&] { return view->continueHintVisible(); }));
    run.loop->RunFrame(1.0f / 60.0f);
    if (turnTo.w > 0) {
        run.ctx->screen.SetWindowSize(turnTo.w, turnTo.h);
        for (int i = 0; i < 3; ++i) run.loop->RunFrame(1.0f / 60.0f);
        EXPECT_TRUE(view->sceneObject().activeInHierarchy());
    }

    s.screen = {0, 0, float(run.ctx->screen.width), float(run.ctx->screen.height)};
    s.panel = ScreenBox(view->sceneObject());
    EXPECT_TRUE(s.panel.Inside(s.screen)) << s.panel;
    for (const char* keepClear : {"Timer", "SpeakerButton", "SettingsButton"})
        if (Transform* t = run.vc->uiViews().canvasRoot()->Find(keepClear)) {
            EXPECT_FALSE(s.panel.Overlaps(ScreenBox(t->sceneObject()))) << keepClear;
        }

    for (const char* name : {"Level", "Title", "Banner", "Stars", "TerritoryChart", "Retry", "Continue"}) {
        Transform* t = view->transform().Find(name);
        EXPECT_TRUE(t && t->sceneObject().activeInHierarchy()) << name;
        if (t) s.parts.push_back({name, ScreenBox(t->sceneObject())});
    }
    EXPECT_EQ(view->rows().size(), size_t(players));
    for (size_t i = 0; i < view->rows().size(); ++i) {
        s.parts.push_back({"row " + std::to_string(i + 1), ScreenBox(view->rows()[i]->sceneObject())});
        s.rowHeight = s.parts.back().box.height();
    }
    for (size_t i = 0; i < s.parts.size(); ++i) {
        EXPECT_TRUE(s.parts[i].box.Inside(s.panel))
            << s.parts[i].name << " " << s.parts[i].box << " " << s.panel;
        for (size_t j = i + 1; j < s.parts.size(); ++j)
            EXPECT_FALSE(s.parts[i].box.Overlaps(s.parts[j].box))
                << s.parts[i].name << " " << s.parts[i].box << " and " << s.parts[j].name << " "
                << s.parts[j].box;
    }
    // Every text fits the place it is given (text overflows its rectangle rather than breaking).
    for (TextLabel* label : view->sceneObject().GetComponentsInChildren<TextLabel>()) {
        if (label->text.empty()) continue;
        const Box b = ScreenBox(label->sceneObject());
        const float scale = (b.x1 - b.x0) / label->sceneObject().uiRect()->rect().width;
        EXPECT_LE(label->preferredSize().x * scale, b.x1 - b.x0 + 0.5f)
            << "\"" << label->text << "\" runs out of " << label->sceneObject().name();
    }
    return s;
}

}  // namespace

TEST(ResultScreenFit, EveryPartIsOnThePanelAndThePanelOnTheScreenFromTallPortraitToWideLandscape) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1080, 2520}, Size{1080, 1920}, Size{540, 960}, Size{844, 390}, Size{2520, 1080}}) {
        const Shown s = CheckResultScreen(size.w, size.h, 6);
        // Shrunk to fit, the rows stay big enough to read: a row at least 4 % of the screen's
        // shorter side.
        EXPECT_GE(s.rowHeight, 0.04f * std::min(s.screen.x1, s.screen.y1)) << size.w << "x" << size.h;
    }
}

TEST(ResultScreenFit, ThePanelIsSizedToItsRows) {
    // The same screen with two and with six players: the panel differs by four rows, and so
    // keeps no gap for rows it does not show.
    const Shown two = CheckResultScreen(540, 960, 2);
    const Shown six = CheckResultScreen(540, 960, 6);
    ASSERT_GT(two.rowHeight, 0);
    const float pitch = two.rowHeight + 4 * two.rowHeight / 48;  // a row and the list's spacing
    EXPECT_NEAR(six.panel.height() - two.panel.height(), 4 * pitch, 1.0f);
}

TEST(ResultScreenFit, TheLongestTextsFitInEveryLanguage) {
    // A solo level's banner is the longest; the small landscape phone has the least room.
    CheckResultScreen(844, 390, 1, "es");
    CheckResultScreen(844, 390, 1, "ja");
    CheckResultScreen(1080, 2520, 3, "es");
}

TEST(ResultScreenFit, AScreenTurnedUnderTheListIsFittedAgain) {
    CheckResultScreen(540, 960, 6, "en", {844, 390});
    CheckResultScreen(844, 390, 6, "en", {390, 844});
}
