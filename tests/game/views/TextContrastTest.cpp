// The contrast of every text over the arena against its backing: the names and values of the
// labels over the balls in every player colour of every palette (the one in play and the
// colour-blind ones), and the gate pop-ups in those colours and in every operation's tint, on
// the real theme and templates.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EngineContext.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/actors/GateView.h"
#include "game/rules/GameData.h"
#include "game/rules/Theme.h"
#include "game/views/GatePopupView.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/TextContrast.h"

using namespace engine;

namespace {

std::string Name(Color c) {
    return ::testing::PrintToString(c);
}

struct TextContrastTest : ::testing::Test {
    EngineContext ctx{3};
    SceneObject* canvas = ctx.scene().CreateObject("Canvas", nullptr, true);
    TextContrastTest() { canvas->AddComponent<Canvas>(); }

    // Every colour a label or pop-up is asked to show.
    std::vector<Color> PlayerColors() const {
        std::vector<Color> out;
        for (const Theme::Palette& p : GameData::Current().theme().palettes())
            for (const auto& [type, color] : p.colors) out.push_back(color);
        return out;
    }
};

TEST(TextContrastRatio, MatchesTheGuidelinesFigures) {
    struct Case {
        Color a, b;
        float ratio;
    };
    // Black on white is the largest; #777 on white just misses 4.5; #767676 just makes it.
    for (Case c : {Case{Color::black(), Color::white(), 21},
                   {Color::white(), Color::white(), 1},
                   {Color(0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1), Color::white(), 4.48f},
                   {Color(0x76 / 255.0f, 0x76 / 255.0f, 0x76 / 255.0f, 1), Color::white(), 4.54f},
                   {Color(1, 1, 0, 1), Color::white(), 1.07f}}) {
        EXPECT_NEAR(TextContrast::Ratio(c.a, c.b), c.ratio, 0.01f) << Name(c.a);
        EXPECT_NEAR(TextContrast::Ratio(c.b, c.a), c.ratio, 0.01f) << "either way round";
    }
    // A half-clear black backing reads like mid grey over white and stays black over black.
    const Color half(0, 0, 0, 0.5f);
    EXPECT_NEAR(TextContrast::WorstRatioOn(Color::white(), half),
                TextContrast::Ratio(Color::white(), Color(0.5f, 0.5f, 0.5f, 1)), 1e-4f);
    EXPECT_NEAR(TextContrast::WorstRatioOn(Color::black(), half), 1, 1e-4f);
}

TEST(TextContrastRatio, LegibleOnMovesAColourOnlyAsFarAsItTakes) {
    const Color dark(0.06f, 0.07f, 0.1f, 0.88f), light(1, 1, 1, 0.9f);
    struct Case {
        Color text, backing;
    };
    for (Case c : {Case{Color(0.2f, 0.2f, 0.8f, 1), dark},
                   {Color(0.45f, 0.35f, 0.05f, 1), dark},
                   {Color::black(), dark},
                   {Color(1, 1, 0, 1), light},
                   {Color::white(), light}}) {
        const Color shown = TextContrast::LegibleOn(c.text, c.backing);
        EXPECT_GE(TextContrast::WorstRatioOn(shown, c.backing), 4.5f) << Name(c.text);
        // Not further than it takes: the least mix that reaches the ratio.
        EXPECT_LT(TextContrast::WorstRatioOn(shown, c.backing), 4.52f) << Name(c.text);
        // Towards white on the dark backing, towards black on the light one.
        const float before = TextContrast::RelativeLuminance(c.text);
        const float after = TextContrast::RelativeLuminance(shown);
        if (c.backing.r < 0.5f)
            EXPECT_GT(after, before) << Name(c.text);
        else
            EXPECT_LT(after, before) << Name(c.text);
    }
    // A colour that reads is kept as it is, made opaque.
    EXPECT_EQ(TextContrast::LegibleOn(Color(1, 0.9f, 0.2f, 0.5f), dark), Color(1, 0.9f, 0.2f, 1));
}

TEST_F(TextContrastTest, EveryBallLabelReadsOnItsBackingInEveryPalette) {
    auto* tmpl = ctx.resources().Load<PlayerInfoView>("Templates/PlayerInfo");
    ASSERT_TRUE(tmpl);
    PlayerInfoView* label = ctx.scene().Instantiate(*tmpl, &canvas->transform());
    label->Initialize();
    const Theme& theme = GameData::Current().theme();
    ASSERT_GE(theme.palettes().size(), 3u) << "the palette in play and the colour-blind ones";
    const Color backing = label->backingColor();
    EXPECT_EQ(backing, theme.inks().labelBacking);
    auto* name = label->transform().Find("Name")->sceneObject().GetComponent<TextLabel>();
    auto* value = label->transform().Find("Value")->sceneObject().GetComponent<TextLabel>();
    ASSERT_TRUE(name && value);
    const auto colors = PlayerColors();
    ASSERT_GE(colors.size(), 21u);
    for (Color c : colors) {
        label->SetNameColor(c);
        EXPECT_GE(TextContrast::WorstRatioOn(name->color, backing), 4.5f) << Name(c);
        // The player's own colour, or as near to it as reads.
        if (TextContrast::WorstRatioOn(c, backing) >= 4.5f) {
            EXPECT_EQ(name->color, Color(c.r, c.g, c.b, 1));
        }
    }
    for (Color c : {theme.inks().valueNormal, theme.inks().valueAtMax}) {
        label->SetValueColor(c);
        EXPECT_GE(TextContrast::WorstRatioOn(value->color, backing), 4.5f) << Name(c);
        EXPECT_EQ(value->color, c) << "the value inks read as they are";
    }
}

TEST_F(TextContrastTest, EveryPopUpReadsOnItsBackingInPlayerColoursAndOperationTints) {
    auto* group = ctx.resources().Load<CanvasGroup>("Templates/GatePopup");
    ASSERT_TRUE(group);
    SceneObject* host = ctx.scene().CreateObject("Popups", &canvas->transform(), true);
    auto* popups = host->AddComponent<GatePopupView>();
    popups->_popupTemplate = group;
    popups->_poolSize = 1;
    popups->Awake();
    const Theme& theme = GameData::Current().theme();
    std::vector<Color> colors = PlayerColors();
    for (auto op : {ArithmeticRule::Operation::Addition, ArithmeticRule::Operation::Subtraction,
                    ArithmeticRule::Operation::Multiplication, ArithmeticRule::Operation::Division}) {
        Color tint;
        ASSERT_TRUE(theme.OperationTint(op, tint));
        colors.push_back(tint);
    }
    for (Color c : colors) {
        popups->Pop("+5", c, {100, 100});
        auto* shown = popups->transform().GetChild(0);
        ASSERT_TRUE(shown);
        auto labels = shown->sceneObject().GetComponentsInChildren<TextLabel>();
        ASSERT_FALSE(labels.empty());
        auto* backing = shown->sceneObject().GetComponentInChildren<Image>(true);
        ASSERT_TRUE(backing) << "a pop-up stands on a backing";
        EXPECT_EQ(backing->color, theme.inks().labelBacking);
        EXPECT_GE(TextContrast::WorstRatioOn(labels.back()->color, backing->color), 4.5f) << Name(c);
    }
}

// The operation over each gate is drawn in the world on its own backing.
TEST_F(TextContrastTest, EveryGateLabelReadsOnItsBacking) {
    auto* gate = ctx.resources().Load<GateView>("Templates/Gate");
    ASSERT_TRUE(gate);
    Transform* label = gate->transform().Find("Label");
    ASSERT_TRUE(label);
    auto* text = label->sceneObject().GetComponent<WorldText>();
    Transform* back = label->Find("Back");
    ASSERT_TRUE(text && back);
    auto* renderer = back->sceneObject().GetComponent<Renderer>();
    ASSERT_TRUE(renderer && renderer->sharedMaterial());
    const Color backing = renderer->sharedMaterial()->GetColor("_Color");
    EXPECT_GE(TextContrast::WorstRatioOn(text->color, backing), 4.5f)
        << Name(text->color) << " on " << Name(backing);
}

}  // namespace
