/*
 * Loads the real gate template and checks the label, the tint and the gauge that Initialize and
 * SetGauge set on instances of it. Material copies are counted as differences of static counters,
 * so that each gate can be shown to make and release its own.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Material.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "game/actors/GateView.h"

using namespace engine;
using Op = ArithmeticRule::Operation;

namespace {

struct GateViewTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    // A template that fails to load is recorded as a failure with its reason and gives null, so
    // callers must assert on the result before they use it.
    GateView* Make() {
        std::string why;
        auto* tpl = ctx.resources().Load<GateView>("Templates/Gate", &why);
        EXPECT_NE(tpl, nullptr) << why;
        return tpl ? ctx.scene().Instantiate(*tpl) : nullptr;
    }
};

}  // namespace

TEST_F(GateViewTest, LabelShowsTheSignFollowedByTheOperand) {
    struct Case {
        Op op;
        int value;
        const char* text;
    } cases[] = {{Op::Addition, 7, "+7"},
                 {Op::Division, 3, "÷3"},
                 {Op::Multiplication, 2, "×2"},
                 {Op::Subtraction, 5, "-5"},
                 {Op::None, 0, "0"}};
    // Each case gets a new gate, so no label can be left over from the case before it. The None
    // case shows the bare number without a sign.
    for (auto& c : cases) {
        GateView* gate = Make();
        ASSERT_NE(gate, nullptr);
        gate->Initialize(OperationExtensions::ToColor(c.op), c.op, c.value);
        EXPECT_EQ(gate->_text->text, c.text);
        EXPECT_EQ(gate->operation(), c.op);
        EXPECT_EQ(gate->operationValue(), c.value);
        EXPECT_FALSE(gate->guid().isEmpty());
    }
}

TEST_F(GateViewTest, TintsItsOwnCopiesAndReleasesExactlyThoseOnDestroy) {
    GateView* a = Make();
    GateView* b = Make();
    ASSERT_TRUE(a && b);
    int created = Material::instancesCreated();
    int released = Material::instancesReleased();
    // The number of tinted slots comes from the template, so it is counted here instead of being
    // written into the test.
    size_t slots = 0;
    for (auto& r : a->_coloringRenderers) slots += r->sharedMaterials.size();

    a->Initialize({1, 0, 0.3f, 1}, Op::Addition, 7);
    // One copy is made for each slot, and two more for the gauge: its fill and the part under it.
    EXPECT_EQ(Material::instancesCreated() - created, static_cast<int>(slots) + 2);
    ASSERT_EQ(a->materials().size(), slots);
    for (auto& m : a->materials()) EXPECT_EQ(m->GetColor(GateView::ColorProperty()), Color(1, 0, 0.3f, 1));
    // The part under the fill takes the red, green and blue of the tint but an alpha of 0.5, not
    // the tint's 1.
    EXPECT_EQ(a->gaugeUnderMaterial()->GetColor(GateView::ColorProperty()), Color(1, 0, 0.3f, 0.5f));
    EXPECT_EQ(a->gaugeMaterial()->GetColor(GateView::ColorProperty()),
              Color(1, 1, 1, 0.95f));  // fill untouched

    b->Initialize({0, 1, 0.7f, 1}, Op::Division, 3);
    EXPECT_EQ(a->materials()[0]->GetColor(GateView::ColorProperty()),
              Color(1, 0, 0.3f, 1));  // one gate, one tint
    auto shared = ctx.resources().LoadAsset<Material>("Materials/GateFrame");
    EXPECT_EQ(shared->GetColor(GateView::ColorProperty()), Color(1, 1, 1, 1));

    a->SetGauge(0);
    EXPECT_EQ(a->gaugeMaterial()->GetFloat(GateView::ValueProperty()), 0);
    a->SetGauge(1);
    EXPECT_EQ(a->gaugeMaterial()->GetFloat(GateView::ValueProperty()), 1);
    a->SetGauge(1.5f);  // passed through unclamped
    EXPECT_EQ(a->gaugeMaterial()->GetFloat(GateView::ValueProperty()), 1.5f);

    // The two baselines enclose the whole test: as both differences must be equal, nothing may be
    // released before the gate is destroyed. The second gate is still alive, so its copies must
    // not be counted.
    int releasedBefore = Material::instancesReleased();
    ctx.scene().Destroy(&a->sceneObject());
    loop.RunFrames(1);
    EXPECT_EQ(Material::instancesReleased() - releasedBefore, static_cast<int>(slots) + 2);
    EXPECT_EQ(Material::instancesReleased() - released, static_cast<int>(slots) + 2);
}
