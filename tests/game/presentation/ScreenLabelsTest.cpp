// The labels over the balls and the gate pop-ups, frame by frame through seeded six-player
// levels at phone, landscape and window sizes, on the real scene, renderer and data: no two
// of them intersect, each lies whole inside the screen less its margin, and none covers the
// UI along the top (the timer, the ranking plates, the buttons). Midway the six balls are put
// at one point, so that all six labels want the same place and have to stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/UiRect.h"
#include "engine/ui/Canvas.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/Presenter.h"
#include "game/presentation/ScreenLabels.h"
#include "game/scene/ViewController.h"
#include "game/views/GatePopupView.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultView.h"
#include "game/views/TimerView.h"

using namespace engine;

namespace {

Rect WorldRect(const Transform& t) {
    Vector3 c[4];
    t.sceneObject().uiRect()->GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Half a pixel of slack for the rounding of the canvas's scale.
bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f && a.yMin() < b.yMax() - 0.5f &&
           b.yMin() < a.yMax() - 0.5f;
}
bool Inside(const Rect& in, const Rect& out) {
    return in.xMin() >= out.xMin() - 0.5f && in.yMin() >= out.yMin() - 0.5f &&
           in.xMax() <= out.xMax() + 0.5f && in.yMax() <= out.yMax() + 0.5f;
}
std::string Text(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return s.str();
}

struct Size {
    int w, h;
    const char* what;
    uint64_t seed;
    bool randomUser;
};

void PrintTo(const Size& s, std::ostream* os) {
    *os << s.w << "x" << s.h << " seed " << s.seed;
}

class ScreenLabelsTest : public ::testing::TestWithParam<Size> {};

// Whatever the frame shows, read off the scene (not off the layout pass).
struct Shown {
    Rect screen;  // less the margin
    std::vector<Rect> topUi, texts;
    std::vector<std::string> names;
};

Shown Look(GameRun& run) {
    Shown s;
    auto& ui = run.vc->uiViews();
    const float scale = ui.canvasRoot()->sceneObject().GetComponent<Canvas>()->scaleFactor;
    const Rect whole = WorldRect(*ui.canvasRoot());
    const float m = ScreenLabels::kMargin * scale;
    s.screen = Rect(whole.x + m, whole.y + m, whole.width - 2 * m, whole.height - 2 * m);
    s.topUi.push_back(WorldRect(ui.timer()->transform()));
    for (Transform* plate : ui.ranking()->transform().children())
        if (plate->sceneObject().activeInHierarchy()) s.topUi.push_back(WorldRect(*plate));
    for (Transform* t : ui.canvasRoot()->children()) {
        UiRect* r = t->asUiRect();
        if (r && t->sceneObject().activeInHierarchy() && r->anchorMin().y == 1 && r->anchorMax().y == 1 &&
            &t->sceneObject() != &ui.ranking()->sceneObject())
            s.topUi.push_back(WorldRect(*t));
    }
    for (PlayerInfoView* label : ui.infoViewRoot()->sceneObject().GetComponentsInChildren<PlayerInfoView>()) {
        Transform* backing = label->transform().Find("Backing");
        if (!backing) continue;
        s.texts.push_back(WorldRect(*backing));
        s.names.push_back("label " + std::to_string(s.names.size()));
    }
    for (const Rect& r : run.vc->guidance().gatePopups()->liveRects()) {
        s.texts.push_back(r);
        s.names.push_back("pop-up " + std::to_string(s.names.size()));
    }
    return s;
}

// The first fault of the frame, or empty.
std::string Fault(const Shown& s) {
    for (size_t i = 0; i < s.texts.size(); ++i) {
        if (!Inside(s.texts[i], s.screen))
            return s.names[i] + " " + Text(s.texts[i]) + " leaves the screen " + Text(s.screen);
        for (const Rect& top : s.topUi)
            if (Overlap(s.texts[i], top))
                return s.names[i] + " " + Text(s.texts[i]) + " covers the top UI " + Text(top);
        for (size_t j = i + 1; j < s.texts.size(); ++j)
            if (Overlap(s.texts[i], s.texts[j]))
                return s.names[i] + " " + Text(s.texts[i]) + " meets " + s.names[j] + " " + Text(s.texts[j]);
    }
    return {};
}

TEST_P(ScreenLabelsTest, LabelsAndPopUpsStayApartInsideTheScreenAndOffTheTopUi) {
    const Size size = GetParam();
    {
        GameRun run;
        ASSERT_TRUE(run.Start(size.seed, {Level("Arena03", 6, size.randomUser, 14)}, /*autoplay=*/true,
                              size.w, size.h));
        auto* result = run.vc->uiViews().resultView();
        int frames = 0, withPopups = 0, gathered = -1;
        std::string fault;
        for (int f = 0; f < 2400 && fault.empty() && !result->sceneObject().activeInHierarchy(); ++f) {
            run.loop->RunFrame(1.0f / 60.0f);
            Presenter* p = run.presenter();
            if (!p || !p->isSetupLevel()) continue;
            // Six balls at one point: six labels that all want the same place.
            if (p->isStarted() && gathered < 0 && p->timer() < 7) {
                const Vector3 at = p->allPlayerViews().front()->rigidbody()->position();
                for (auto& ball : p->allPlayerViews())
                    if (ball) ball->rigidbody()->MovePosition(at);
                gathered = f;
            }
            const Shown shown = Look(run);
            ++frames;
            withPopups += shown.texts.size() > 6;
            fault = Fault(shown);
            if (!fault.empty()) fault = "frame " + std::to_string(f) + ": " + fault;
            if (gathered >= 0 && f == gathered + 2) {
                EXPECT_EQ(shown.names.size() - run.vc->guidance().gatePopups()->liveCount(), 6u);
            }
        }
        EXPECT_EQ(fault, "");
        EXPECT_GT(frames, 600);
        EXPECT_GE(gathered, 0) << "the balls were put together";
        EXPECT_GT(withPopups, 0) << "some frames had pop-ups";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLabelsTest,
                         ::testing::Values(Size{1170, 2532, "Phone3x", 3, false},
                                           Size{720, 1600, "Phone2x", 11, true},
                                           Size{390, 844, "Phone1x", 5, false},
                                           Size{844, 390, "Landscape", 3, true},
                                           Size{540, 960, "Window", 11, false}),
                         [](const ::testing::TestParamInfo<Size>& i) { return std::string(i.param.what); });

}  // namespace
