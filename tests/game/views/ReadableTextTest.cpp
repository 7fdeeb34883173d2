// The UI's text at each text size and at every supported screen size, on the real scene: at
// the moments that show the most text (play with the hint, the last seconds, the result list,
// the settings panel) every text stays inside its own rectangle and on the screen, so a larger
// text size never runs a text into its neighbours (the screen tests keep the rectangles apart);
// and every text reads at a contrast of at least 4.5:1 (WCAG 2) against what is behind it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "../presentation/GameFixture.h"
#include "engine/core/Matrix4x4.h"
#include "engine/scene/Scene.h"
#include "engine/scene/UiRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/presentation/Presenter.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/settings/AccessSettings.h"
#include "game/views/ResultView.h"
#include "game/views/SettingsPanelView.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

struct Box {
    float x0, y0, x1, y1;
    bool Inside(const Box& o, float tolerance) const {
        return x0 >= o.x0 - tolerance && x1 <= o.x1 + tolerance && y0 >= o.y0 - tolerance &&
               y1 <= o.y1 + tolerance;
    }
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

Box ToScreen(const UiRect& r, const Rect& local) {
    const Matrix4x4 m = r.localToWorldMatrix();
    const Vector3 a = m.MultiplyPoint3x4({local.xMin(), local.yMin(), 0});
    const Vector3 b = m.MultiplyPoint3x4({local.xMax(), local.yMax(), 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// WCAG 2 relative luminance and contrast ratio of sRGB colours.
double Luminance(const Color& c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(const Color& a, const Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Color Over(const Color& top, float alpha, const Color& below) {
    const float a = top.a * alpha;
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

// A text that follows something in the arena is laid out by its own view, not by the text size.
bool FollowsTheArena(const SceneObject& o, const ViewController& vc) {
    const Transform* infos = vc.uiViews().infoViewRoot();
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t == infos || t->sceneObject().name() == "GatePopups") return true;
    return false;
}

std::string Name(const SceneObject& o) {
    std::string path = o.name();
    for (const Transform* t = o.transform().parent(); t && t->parent(); t = t->parent())
        path = t->sceneObject().name() + "/" + path;
    return path;
}

// Every visible text of the canvas: inside its rectangle and the screen, and readable over
// what is drawn under it. Under everything is the arena, anything from its white to its dark.
void CheckTexts(GameRun& run, const std::string& moment) {
    SCOPED_TRACE(moment);
    Canvas* canvas = run.vc->uiViews().canvasRoot()->sceneObject().GetComponent<Canvas>();
    canvas->Prepare(run.ctx->screen);
    std::vector<Canvas::Item> items;
    canvas->Collect(items);
    const Box screen{0, 0, float(run.ctx->screen.width), float(run.ctx->screen.height)};
    int texts = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        auto* label = dynamic_cast<TextLabel*>(items[i].graphic);
        // A text fading in or out is between two states that are checked.
        if (!label || label->text.empty() || items[i].alpha < 0.99f ||
            FollowsTheArena(label->sceneObject(), *run.vc) || label->sceneObject().name() == "Shadow")
            continue;  // a shadow only doubles the text over it
        ++texts;
        const std::string name = Name(label->sceneObject()) + " \"" + label->text + "\"";
        UiRect* r = label->uiRect();
        const Box drawn = ToScreen(*r, label->drawnRect());
        const Box own = ToScreen(*r, r->rect());
        EXPECT_TRUE(drawn.Inside(own, 1.0f))
            << name << " runs out of its rectangle: " << drawn.x0 << "," << drawn.y0 << " " << drawn.x1 << ","
            << drawn.y1 << " in " << own.x0 << "," << own.y0 << " " << own.x1 << "," << own.y1;
        // Where the rectangle itself leaves the screen, the screen tests of its layout say so.
        if (own.Inside(screen, 1.0f)) {
            EXPECT_TRUE(drawn.Inside(screen, 1.0f)) << name << " is off the screen";
        }

        // What is under the text's middle, composited from the arena up.
        const float cx = (drawn.x0 + drawn.x1) * 0.5f, cy = (drawn.y0 + drawn.y1) * 0.5f;
        double worst = 1e9;
        for (const Color& arena : {Color::white(), Color::black()}) {
            Color behind = arena;
            for (size_t j = 0; j < i; ++j) {
                auto* image = dynamic_cast<Image*>(items[j].graphic);
                if (!image || !image->uiRect()) continue;
                if (ToScreen(*image->uiRect(), image->uiRect()->rect()).Contains(cx, cy))
                    behind = Over(image->color, items[j].alpha, behind);
            }
            worst = std::min(worst, Contrast(Over(label->color, items[i].alpha, behind), behind));
        }
        EXPECT_GE(worst, 4.5) << name << " at a contrast of " << worst;
    }
    EXPECT_GT(texts, 0);
}

struct Size {
    int w, h;
};

// One level at one screen size; at each moment every text size in turn (a size applies at once).
void CheckAtSize(Size size) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    GameRun run;
    ASSERT_TRUE(run.Start(11, {Level("Arena01", 6, false, 5)}, /*autoplay=*/false, size.w, size.h));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) run.loop->RunFrame(1.0f / 60.0f);
    };
    auto atEachTextSize = [&](const std::string& moment) {
        for (int textSize : {100, 125, 150}) {
            run.game->accessSettings()->SetTextSize(textSize);
            CheckTexts(run, moment + " at " + std::to_string(textSize) + " %");
        }
        run.game->accessSettings()->SetTextSize(100);
    };
    for (int i = 0; i < 300 && !(run.presenter() && run.presenter()->isStarted()); ++i) frames(1);
    ASSERT_TRUE(run.presenter()->isStarted());
    frames(60);
    atEachTextSize("play, with the hint");
    frames(150);  // the countdown of the last seconds
    atEachTextSize("the last seconds");
    auto* result = run.vc->uiViews().resultView();
    for (int i = 0; i < 600 && !result->sceneObject().activeInHierarchy(); ++i) frames(1);
    ASSERT_TRUE(result->sceneObject().activeInHierarchy());
    frames(90);
    atEachTextSize("the result list");
    auto* panel = run.ctx->scene().FindComponent<SettingsPanelView>();
    panel->Open();
    frames(1);
    atEachTextSize("the settings panel");
    // Every row of the panel on the screen.
    for (int row = 0; row < SettingsRows::kCount; ++row) {
        UiRect* r = panel->rowRect(row);
        const Box b = ToScreen(*r, r->rect());
        EXPECT_TRUE(b.Inside({0, 0, float(size.w), float(size.h)}, 1.0f))
            << "row " << row << " off the screen";
    }
}

struct ReadableText : ::testing::Test {
    support::TempFolder config{"readable-text"};
    void SetUp() override { ASSERT_EQ(setenv("XDG_CONFIG_HOME", config.path().c_str(), 1), 0); }
};

}  // namespace

// Portrait phones from the 360 x 800 class to a 1170 x 2532 one, and a landscape phone; one
// case per screen size, so that they run side by side.
TEST_F(ReadableText, EveryTextFitsAndReadsAt540x960) {
    CheckAtSize({540, 960});
}
TEST_F(ReadableText, EveryTextFitsAndReadsAt1170x2532) {
    CheckAtSize({1170, 2532});
}
TEST_F(ReadableText, EveryTextFitsAndReadsAt720x1600) {
    CheckAtSize({720, 1600});
}
TEST_F(ReadableText, EveryTextFitsAndReadsAt844x390Landscape) {
    CheckAtSize({844, 390});
}
TEST_F(ReadableText, EveryTextFitsAndReadsAt360x800) {
    CheckAtSize({360, 800});
}

// A larger text size makes the text larger where there is room: the result list's title and the
// panel's labels grow with it.
TEST_F(ReadableText, LargerTextSizeGrowsTheText) {
    GameRun run;
    ASSERT_TRUE(run.Start(11, {Level("Arena01", 2, false, 30)}, /*autoplay=*/false, 540, 960));
    for (int i = 0; i < 300 && !(run.presenter() && run.presenter()->isStarted()); ++i)
        run.loop->RunFrame(1.0f / 60);
    auto* panel = run.ctx->scene().FindComponent<SettingsPanelView>();
    panel->Open();
    auto* label = run.ctx->scene().Find("Scene/Canvas/SettingsPanel/Modal/Box/List/Row_volume/Label");
    ASSERT_NE(label, nullptr);
    auto* text = label->GetComponent<TextLabel>();
    const float base = text->drawnFontSize();
    const float width = text->drawnRect().width;
    run.game->accessSettings()->SetTextSize(150);
    EXPECT_FLOAT_EQ(text->drawnFontSize(), base * 1.5f);
    EXPECT_NEAR(text->drawnRect().width, width * 1.5f, width * 0.1f);
    run.game->accessSettings()->SetTextSize(100);
    EXPECT_FLOAT_EQ(text->drawnFontSize(), base);
}
