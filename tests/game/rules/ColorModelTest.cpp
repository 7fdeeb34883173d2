/*
 * Checks which RGBA colour each ColorModel type resolves to and which types are offered as player
 * colours. None and values outside the enum both come out white.
 */
#include <gtest/gtest.h>

#include "game/rules/ColorModel.h"

using Type = ColorModel::Type;

TEST(ColorModelTest, PaletteColoursAndWhiteOutsideIt) {
    struct Case {
        Type type;
        engine::Color want;
    } cases[] = {
        {Type::None, {1, 1, 1, 1}},
        {Type::Red, {1, 0.32f, 0.46f, 1}},
        {Type::Blue, {0.32f, 0.46f, 1, 1}},
        {Type::Green, {0.12f, 0.91f, 0.63f, 1}},
        {Type::Yellow, {0.96f, 0.89f, 0.17f, 1}},
        {Type::Gray, {0.5f, 0.5f, 0.5f, 1}},
        {Type::Purple, {0.64f, 0.32f, 1, 1}},
        {static_cast<Type>(7), {1, 1, 1, 1}},
        {static_cast<Type>(-3), {1, 1, 1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorModel(c.type).GetColor(), c.want) << static_cast<int>(c.type);
}

// Reads the colour twice from one model, then from a second one, so a result that differs between
// the first and a later lookup would show.
TEST(ColorModelTest, ResolvedColourIsStableAcrossCallsAndModels) {
    const ColorModel a(Type::Green);
    const engine::Color first = a.GetColor();
    EXPECT_EQ(a.GetColor(), first);
    EXPECT_EQ(ColorModel(Type::Green).GetColor(), first);
    EXPECT_EQ(a.colorType, Type::Green);
}

// None is not in the list, and its length of six matches the player limit in GameRuleTest.
TEST(ColorModelTest, PlayerColoursAreTheSixNamedOnesInOrder) {
    EXPECT_EQ(ColorModel::GetColors(), (std::vector<Type>{Type::Red, Type::Blue, Type::Green, Type::Yellow,
                                                          Type::Gray, Type::Purple}));
}
