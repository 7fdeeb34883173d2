/*
 * Runs the UI widgets inside a real context and frame loop and checks what a player would notice:
 * clicks, rectangles, and the quads handed to the renderer. Input is scripted for coming frames
 * and takes effect only when the loop runs them, so each pointer test schedules first, runs frames
 * next and asserts last. Layout is read back as world corners, and drawing is read from a draw
 * list built on demand. The last test builds the same widgets from JSON and clicks through a
 * reference made there.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/render/Font.h"
#include "engine/scene/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/IClickTarget.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayout.h"

using namespace engine;

namespace {

// Counts the clicks a Button passes on to the object that carries this component.
struct CountingTarget : Component, IClickTarget {
    int clicks = 0;
    void OnButtonClick() override { ++clicks; }
};

// Inheriting the scene gives each test its own context, loop and canvas. UiScene is the first
// base, so it is built before the gtest part and destroyed after it.
struct WidgetsTest : uitest::UiScene, ::testing::Test {};

}  // namespace

TEST_F(WidgetsTest, ButtonClickThroughTheEventSystemRunsCallbacksThenTargets) {
    auto* obj = AddRect("Button", {100, 100}, {200, 80});
    obj->AddComponent<Graphic>();
    auto* button = obj->AddComponent<Button>();
    auto* targetObj = ctx.scene().CreateObject("Target");
    auto* target = targetObj->AddComponent<CountingTarget>();
    std::vector<std::string> order;
    // Records the target's count at the moment the callback runs. The expected "callback:0" proves
    // that callbacks come first; had the target been served earlier, the entry would read
    // "callback:1".
    button->onClick.push_back([&] { order.push_back("callback:" + std::to_string(target->clicks)); });
    button->onClickTargets.emplace_back(targetObj);

    // The button covers x 100..300 and y 100..180, so this point lies inside it. nextFrame() is
    // the first frame that the following RunFrames call will run.
    pointer().Tap(nextFrame(), {150, 130});
    loop.RunFrames(2);
    EXPECT_EQ(target->clicks, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"callback:0"}));

    // A press that slides off the button before the release is no click.
    pointer().AtFrame(nextFrame(), PointerInput::Type::Down, {150, 130});
    // No frame runs between these calls, so nextFrame() returns the same number in each, and the
    // offsets put Down, Move and Up on three successive frames. The point (400, 400) is outside
    // the button on both axes.
    pointer().AtFrame(nextFrame() + 1, PointerInput::Type::Move, {400, 400});
    pointer().AtFrame(nextFrame() + 2, PointerInput::Type::Up, {400, 400});
    loop.RunFrames(3);
    EXPECT_EQ(target->clicks, 1);

    // Not interactable, itself or through a canvas group: no click.
    button->interactable = false;
    pointer().Tap(nextFrame(), {150, 130});
    loop.RunFrames(2);
    // Switched back on so that only the group on the canvas object can block the next tap.
    button->interactable = true;
    canvasObj->AddComponent<CanvasGroup>()->interactable = false;
    pointer().Tap(nextFrame(), {150, 130});
    loop.RunFrames(2);
    EXPECT_EQ(target->clicks, 1);
}

// The first tap hits both rectangles and must reach the button alone. The second, at (450, 700),
// lies outside the button's 100..300 by 100..180 and goes to the area.
TEST_F(WidgetsTest, ButtonInsideADragAreaTakesThePressFromIt) {
    // A button on a screen-covering drag area: the press stays with the button.
    struct Area : Component, IPointerDownHandler {
        int downs = 0;
        void OnPointerDown(PointerEventData&) override { ++downs; }
    };
    auto* areaObj = AddRect("Area", {0, 0}, {540, 960});
    areaObj->AddComponent<Graphic>();
    auto* area = areaObj->AddComponent<Area>();
    auto* obj = AddRect("Button", {100, 100}, {200, 80}, areaObj);
    obj->AddComponent<Graphic>();
    int clicks = 0;
    obj->AddComponent<Button>()->onClick.push_back([&] { ++clicks; });
    pointer().Tap(nextFrame(), {150, 130});
    // Scheduled three frames after the first tap so that the two do not overlap.
    pointer().Tap(nextFrame() + 3, {450, 700});
    loop.RunFrames(6);
    EXPECT_EQ(clicks, 1);
    // The single press comes from the second tap, which also shows that the area can be hit at
    // all; a count of zero would prove nothing about the first.
    EXPECT_EQ(area->downs, 1);
}

TEST_F(WidgetsTest, VerticalLayoutStacksActiveChildrenFromTheTop) {
    auto* list = AddRect("List", {20, 100}, {300, 500});
    auto* layout = list->AddComponent<VerticalLayout>();
    layout->spacing = 10;
    layout->paddingTop = 5;
    layout->paddingLeft = 8;
    layout->paddingRight = 12;
    std::vector<SceneObject*> rows;
    for (int i = 0; i < 4; ++i) {
        // Row 1 is 60 high and the others 40, so an offset computed from a fixed row height would
        // fail. The width of 50 is overridden while the layout controls child widths.
        auto* r = AddRect("Row" + std::to_string(i), {0, 0}, {50, i == 1 ? 60.0f : 40.0f}, list);
        rows.push_back(r);
    }
    rows[2]->SetActive(false);
    loop.RunFrames(1);
    auto corners = [](SceneObject* o) {
        Vector3 c[4];
        o->uiRect()->GetWorldCorners(c);
        return std::pair{c[0], c[2]};  // bottom left, top right in pixels
    };
    // The list spans x 20..320, y 100..600 on screen.
    auto [bl0, tr0] = corners(rows[0]);
    // Row 0 runs from y 595 down to 555 and from x 28 to 308, the list's edges less the padding.
    EXPECT_NEAR(tr0.y, 600 - 5, 1e-3f);
    EXPECT_NEAR(bl0.y, 600 - 5 - 40, 1e-3f);
    EXPECT_NEAR(bl0.x, 20 + 8, 1e-3f);
    EXPECT_NEAR(tr0.x, 320 - 12, 1e-3f);
    auto [bl1, tr1] = corners(rows[1]);
    // One spacing below row 0: the top is at 545 and the bottom at 485.
    EXPECT_NEAR(tr1.y, 600 - 5 - 40 - 10, 1e-3f);
    EXPECT_NEAR(bl1.y, 600 - 5 - 40 - 10 - 60, 1e-3f);
    auto [bl3, tr3] = corners(rows[3]);  // the hidden row takes no place
    // Row 3 starts at 475, a single spacing below row 1, because the inactive row 2 adds neither
    // its height nor a second gap.
    EXPECT_NEAR(tr3.y, bl1.y - 10, 1e-3f);

    layout->controlChildWidth = false;
    layout->childAlignment = VerticalLayout::ChildAlignment::UpperCenter;
    rows[0]->uiRect()->SetSizeDelta({50, 40});  // widths were driven until now
    loop.RunFrames(1);
    auto [cbl, ctr] = corners(rows[0]);
    EXPECT_NEAR(ctr.x - cbl.x, 50, 1e-3f);
    // The padding leaves 280 of the 300 units, so the centre is 20 + 8 + 140 = 168 and the row
    // spans 143 to 193.
    EXPECT_NEAR((cbl.x + ctr.x) / 2, 20 + 8 + (300 - 20) / 2.0f, 1e-3f);
}

TEST_F(WidgetsTest, SliderClampsAndStretchesItsFill) {
    auto* bar = AddRect("Meter", {0, 0}, {200, 20});
    auto* fill = AddRect("Fill", {0, 0}, {0, 0}, bar);
    auto* slider = bar->AddComponent<Slider>();
    slider->fillRect.Set(fill->uiRect());
    slider->minValue = 0;
    slider->maxValue = 100;
    // The number passed to SetValue, the value read back, and the fill width expected on the 200
    // wide bar.
    struct Case {
        float set, value, width;
    };
    // 37 of 100 fills 0.37 * 200 = 74. Values beyond either end are clamped: 150 reads as 100 and
    // fills the bar, -5 reads as 0 and empties it.
    for (Case c : {Case{0, 0, 0}, {37, 37, 74}, {100, 100, 200}, {150, 100, 200}, {-5, 0, 0}}) {
        slider->SetValue(c.set);
        EXPECT_EQ(slider->value(), c.value) << c.set;
        // No frame has run since SetValue, so the fill has to be resized within that call.
        EXPECT_NEAR(fill->uiRect()->rect().width, c.width, 1e-4f) << c.set;
    }
    slider->SetValue(50);
    slider->maxValue = 25;  // the range changes after the value: the value reads clamped
    EXPECT_EQ(slider->value(), 25);
    // The new maximum is written straight to the field, so the fill is checked after a frame. 25
    // of 25 is the whole bar, hence 200.
    loop.RunFrames(1);
    EXPECT_NEAR(fill->uiRect()->rect().width, 200, 1e-4f);
}

TEST_F(WidgetsTest, DrawListFollowsHierarchyOrderAndCanvasGroupAlpha) {
    auto* back = AddRect("Back", {0, 0}, {100, 100});
    back->AddComponent<Graphic>();
    // Emits one quad in its tag colour, with the alpha it is handed multiplied in, so each entry
    // in the draw list can be traced back to its object.
    struct Quad : Graphic {
        Color tag;
        void Populate(UiDrawList& list, float alpha) override {
            Vector2 c[4];
            WorldCorners(c);
            Color col = tag;
            col.a *= alpha;
            list.AddQuad(c, col);
        }
    };
    auto* a = AddRect("A", {0, 0}, {100, 100})->AddComponent<Quad>();
    a->tag = {1, 0, 0, 1};
    auto* groupObj = AddRect("Group", {0, 0}, {540, 960});
    groupObj->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* inner = AddRect("Inner", {0, 0}, {10, 10}, groupObj);
    // Nested groups multiply: 0.5 * 0.5 leaves Inner's opaque quad with an alpha of 0.25.
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* b = inner->AddComponent<Quad>();
    b->tag = {0, 1, 0, 1};
    auto* c = AddRect("C", {0, 0}, {100, 100})->AddComponent<Quad>();
    c->tag = {0, 0, 1, 0.8f};
    auto* hidden = AddRect("Hidden", {0, 0}, {100, 100});
    hidden->AddComponent<Quad>()->tag = {1, 1, 1, 1};
    hidden->SetActive(false);

    // A second canvas with a lower sorting order draws first.
    auto* under = ctx.scene().CreateObject("Under", nullptr, true);
    under->AddComponent<Canvas>()->sortingOrder = -1;
    auto* u = ctx.scene().CreateObject("U", &under->transform(), true)->AddComponent<Quad>();
    u->tag = {0.25f, 0.25f, 0.25f, 1};
    loop.RunFrames(1);

    UiDrawList list;
    Ctx().canvas().BuildDrawList(list);
    // The four are U, A, Inner and C. Back is a plain Graphic and adds no quad, and Hidden is
    // inactive. The assertion also keeps the lookups below within the vertex array.
    ASSERT_EQ(list.quadCount(), 4u);
    // Each quad takes six vertices, so quad 2 starts at vertex 12; the first vertex stands for the
    // whole quad.
    auto colorOf = [&](size_t q) { return list.vertices()[q * 6].color; };
    EXPECT_EQ(colorOf(0), u->tag);
    EXPECT_EQ(colorOf(1), a->tag);
    EXPECT_EQ(colorOf(2), (Color{0, 1, 0, 0.25f}));
    EXPECT_EQ(colorOf(3), c->tag);
    EXPECT_EQ(list.batches().size(), 1u);  // one untextured batch
}

TEST_F(WidgetsTest, TextLabelPlacesItsGlyphsByAlignmentInsideTheRect) {
    auto* obj = AddRect("Label", {100, 200}, {300, 100});
    auto* label = obj->AddComponent<TextLabel>();
    label->text = "★Alex★ ×2";
    label->fontSize = 40;
    loop.RunFrames(1);
    // Builds a new draw list on each call, so a changed alignment shows without running a frame.
    // The minimum and maximum start inverted so that the first vertex replaces both.
    auto bounds = [&] {
        UiDrawList list;
        Ctx().canvas().BuildDrawList(list);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (auto& v : list.vertices()) {
            minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
        }
        EXPECT_EQ(list.batches().size(), 1u);
        EXPECT_EQ(list.batches()[0].source.sampling, UiDrawList::Sampling::Coverage);
        EXPECT_EQ(list.quadCount(), 8u);  // every glyph but the space
        return std::array<float, 4>{minX, maxX, minY, maxY};
    };
    auto mid = bounds();
    float width = label->resolvedFont()->MeasureWidth(label->text, 40);
    // The rectangle covers x 100..400 and y 200..300, so both centres are at 250. No alignment has
    // been set yet, which makes this a check of the default.
    EXPECT_NEAR((mid[0] + mid[1]) / 2, 250, 4);  // centred on the rect (100..400)
    EXPECT_NEAR((mid[2] + mid[3]) / 2, 250, 8);
    label->alignment = TextLabel::Alignment::UpperLeft;
    auto ul = bounds();
    EXPECT_NEAR(ul[0], 100, Font::kPadding);
    EXPECT_LE(ul[3], 300 + 1);
    // With the check above, this puts the top of the text between 285 and 301, close under the
    // rectangle's upper edge at 300.
    EXPECT_GT(ul[3], 300 - 15);
    label->alignment = TextLabel::Alignment::LowerRight;
    auto lr = bounds();
    EXPECT_NEAR(lr[1], 400, Font::kPadding);
    EXPECT_GE(lr[2], 200 - 1);
    // The quads may be wider than the measured text by the glyph padding at both ends, scaled from
    // the font's base size to 40, plus 4 units of slack.
    EXPECT_NEAR(lr[1] - lr[0], width, 2 * Font::kPadding * 40 / Font::kBaseSize + 4);
    EXPECT_GT(label->preferredSize().x, 0);
}

TEST_F(WidgetsTest, UiComponentsAreAuthoredInData) {
    // References are paths below the root, without its name: "Meter/Fill", not "Menu/Meter/Fill".
    // The button names Handler before that child appears in the text, so references can be
    // resolved only once the objects exist.
    const char* json = R"({
      "name": "Menu", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [540, 960]},
      "components": [{"type": "Canvas", "scaleFactor": 1, "sortingOrder": 3},
                     {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": true, "interactable": true}],
      "children": [
        {"name": "Close", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                    "anchoredPosition": [10, 10], "sizeDelta": [100, 50]},
         "components": [{"type": "TextLabel", "text": "×", "fontSize": 30.5, "alignment": "LowerRight",
                         "color": [1, 0, 0, 1], "raycastTarget": true, "font": "builtin:default"},
                        {"type": "Button", "onClickTargets": [{"ref": "Handler"}]}]},
        {"name": "Handler"},
        {"name": "Meter", "rect": {"sizeDelta": [200, 20]},
         "components": [{"type": "Slider", "minValue": 0, "maxValue": 100, "value": 40, "fillRect": {"ref": "Meter/Fill"}}],
         "children": [{"name": "Fill", "rect": {}}]},
        {"name": "List", "components": [{"type": "VerticalLayout", "spacing": 4, "childAlignment": "UpperRight",
                                          "controlChildWidth": false}]}
      ]})";
    DataError error;
    SceneObject* root =
        DataLoader::LoadText(ctx.scene(), ctx.resources(), json, "Menu.json", nullptr, &error);
    ASSERT_TRUE(root) << error.ToString();
    auto* label = root->transform().Find("Close")->sceneObject().GetComponent<TextLabel>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "×");
    EXPECT_EQ(label->fontSize, 30.5f);
    EXPECT_EQ(label->alignment, TextLabel::Alignment::LowerRight);
    EXPECT_EQ(label->font, Font::Default());
    EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, 3);
    auto* slider = root->transform().Find("Meter")->sceneObject().GetComponent<Slider>();
    EXPECT_EQ(slider->value(), 40);
    EXPECT_TRUE(slider->fillRect);
    auto* list = root->transform().Find("List")->sceneObject().GetComponent<VerticalLayout>();
    EXPECT_EQ(list->childAlignment, VerticalLayout::ChildAlignment::UpperRight);

    // The click target is added after loading, so the button has to find it through the referenced
    // object when the click happens. The tap at (50, 30) falls inside Close, which covers x
    // 10..110 and y 10..60.
    auto* handler = root->transform().Find("Handler")->sceneObject().AddComponent<CountingTarget>();
    pointer().Tap(nextFrame(), {50, 30});
    loop.RunFrames(2);
    EXPECT_EQ(handler->clicks, 1);
}
