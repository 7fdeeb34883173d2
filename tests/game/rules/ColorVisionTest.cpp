/*
 * Checks the colour difference maths from the bottom up, then uses it to judge the game's real
 * theme. The first test compares the difference formula with known values, and the second covers
 * the conversion to Lab and the simulation of colour-blind sight. The last test relies on both: it
 * loads the theme and the ground material from the asset directory, finds the closest pair in each
 * palette under the visions it serves, and compares that distance with the shared threshold. The
 * tests keep no state between them, so they can run in any order, but the last one needs the asset
 * files on disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/rules/ColorVision.h"
#include "game/rules/Theme.h"

using ColorVision::Deficiency;

namespace {

// Reads the whole file through its stream buffer. A file that cannot be opened gives an empty
// string and no error here, so the failure shows up later, when the text is parsed.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// PA_ASSET_DIR takes precedence when it is set, even to an empty value. Otherwise the path is
// relative, so the test must be started from the directory that holds assets.
std::string AssetDir() {
    const char* dir = std::getenv("PA_ASSET_DIR");
    return dir ? dir : "assets";
}

// Labels for the printed table and the failure messages. The switch has no default, which lets a
// compiler warn when a new deficiency has no label; the question mark answers a value outside the
// enum.
const char* Name(Deficiency d) {
    switch (d) {
        case Deficiency::None:
            return "normal";
        case Deficiency::Protan:
            return "protan";
        case Deficiency::Deutan:
            return "deutan";
        case Deficiency::Tritan:
            return "tritan";
    }
    return "?";
}

}  // namespace

// Table 1 of Sharma, Wu and Dalal (2005): the 34 pairs with their published CIEDE2000
// differences, which exercise the hue wrap, the mean hue's four cases and the rotation term.
TEST(ColorVisionTest, DeltaE2000MatchesThePublishedReferencePairs) {
    struct Pair {
        double l1, a1, b1, l2, a2, b2, want;
    } pairs[] = {
        {50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485, 2.0425},
        {50.0000, 3.1571, -77.2803, 50.0000, 0.0000, -82.7485, 2.8615},
        {50.0000, 2.8361, -74.0200, 50.0000, 0.0000, -82.7485, 3.4412},
        {50.0000, -1.3802, -84.2814, 50.0000, 0.0000, -82.7485, 1.0000},
        {50.0000, -1.1848, -84.8006, 50.0000, 0.0000, -82.7485, 1.0000},
        {50.0000, -0.9009, -85.5211, 50.0000, 0.0000, -82.7485, 1.0000},
        {50.0000, 0.0000, 0.0000, 50.0000, -1.0000, 2.0000, 2.3669},
        {50.0000, -1.0000, 2.0000, 50.0000, 0.0000, 0.0000, 2.3669},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0009, 7.1792},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0010, 7.1792},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0011, 7.2195},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0012, 7.2195},
        {50.0000, -0.0010, 2.4900, 50.0000, 0.0009, -2.4900, 4.8045},
        {50.0000, -0.0010, 2.4900, 50.0000, 0.0010, -2.4900, 4.8045},
        {50.0000, -0.0010, 2.4900, 50.0000, 0.0011, -2.4900, 4.7461},
        {50.0000, 2.5000, 0.0000, 50.0000, 0.0000, -2.5000, 4.3065},
        {50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000, 27.1492},
        {50.0000, 2.5000, 0.0000, 61.0000, -5.0000, 29.0000, 22.8977},
        {50.0000, 2.5000, 0.0000, 56.0000, -27.0000, -3.0000, 31.9030},
        {50.0000, 2.5000, 0.0000, 58.0000, 24.0000, 15.0000, 19.4535},
        {50.0000, 2.5000, 0.0000, 50.0000, 3.1736, 0.5854, 1.0000},
        {50.0000, 2.5000, 0.0000, 50.0000, 3.2972, 0.0000, 1.0000},
        {50.0000, 2.5000, 0.0000, 50.0000, 1.8634, 0.5757, 1.0000},
        {50.0000, 2.5000, 0.0000, 50.0000, 3.2592, 0.3350, 1.0000},
        {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
        {63.0109, -31.0961, -5.8663, 62.8187, -29.7946, -4.0864, 1.2630},
        {61.2901, 3.7196, -5.3901, 61.4292, 2.2480, -4.9620, 1.8731},
        {35.0831, -44.1164, 3.7933, 35.0232, -40.0716, 1.5901, 1.8645},
        {22.7233, 20.0904, -46.6940, 23.0331, 14.9730, -42.5619, 2.0373},
        {36.4612, 47.8580, 18.3852, 36.2715, 50.5065, 21.2231, 1.4146},
        {90.8027, -2.0831, 1.4410, 91.1528, -1.6435, 0.0447, 1.4441},
        {90.9257, -0.5406, -0.9208, 88.6381, -0.8985, -0.7239, 1.5381},
        {6.7747, -0.2908, -2.4247, 5.8714, -0.0985, -2.2286, 0.6377},
        {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082},
    };
    int row = 0;
    for (const Pair& p : pairs) {
        // Counted from 1 before the checks, so a failure message gives the pair's position in the
        // table.
        ++row;
        const ColorVision::Lab x{p.l1, p.a1, p.b1}, y{p.l2, p.a2, p.b2};
        // The expected values have four decimals, so half a unit of the last one, 0.00005, is the
        // widest gap that rounding alone can explain.
        EXPECT_NEAR(ColorVision::DeltaE2000(x, y), p.want, 5e-5) << "pair " << row;
        // The difference must not depend on which colour comes first. Swapping them reverses the
        // signs of the lightness, chroma and hue differences, which would expose a sign error in
        // the rotation term.
        EXPECT_NEAR(ColorVision::DeltaE2000(y, x), p.want, 5e-5) << "pair " << row << " reversed";
    }
}

TEST(ColorVisionTest, LabAndSimulationKeepTheirFixedPoints) {
    // White is L 100 and black L 0 with no colour; sRGB red is the textbook (53.24, 80.09, 67.20).
    struct Case {
        engine::Color c;
        double L, a, b;
    } cases[] = {{{1, 1, 1}, 100, 0, 0}, {{0, 0, 0}, 0, 0, 0}, {{1, 0, 0}, 53.24, 80.09, 67.20}};
    for (const Case& c : cases) {
        const ColorVision::Lab lab = ColorVision::ToLab(c.c);
        // The expected values for red are rounded to two decimals, so the tolerance of 0.02 leaves
        // room for that rounding and for small differences in the white point.
        EXPECT_NEAR(lab.L, c.L, 0.02);
        EXPECT_NEAR(lab.a, c.a, 0.02);
        EXPECT_NEAR(lab.b, c.b, 0.02);
    }
    // Each dichromat's matrix keeps the greys (its rows sum to one) and folds the confusion pair
    // of its deficiency together: red and green for protan and deutan, blue and green for tritan.
    for (Deficiency d : {Deficiency::Protan, Deficiency::Deutan, Deficiency::Tritan}) {
        // With equal channels, each output of a matrix is the input times the sum of its row. A
        // row that did not sum to one would tint or dim the grey.
        const engine::Color grey = ColorVision::Simulate({0.5f, 0.5f, 0.5f}, d);
        EXPECT_NEAR(grey.r, 0.5f, 2e-3) << Name(d);
        EXPECT_NEAR(grey.g, 0.5f, 2e-3) << Name(d);
        EXPECT_NEAR(grey.b, 0.5f, 2e-3) << Name(d);
    }
    // This pair is far apart in normal vision, above 25, and must fall below 8 for a deutan. Both
    // bounds are needed: the first shows that the colours really differ, the second that the
    // simulation brings them together.
    const engine::Color red{0.8f, 0.3f, 0.3f}, green{0.45f, 0.55f, 0.3f};
    EXPECT_GT(ColorVision::Difference(red, green, Deficiency::None), 25);
    EXPECT_LT(ColorVision::Difference(red, green, Deficiency::Deutan), 8);
    // An exact comparison: with no deficiency, the result must be the plain Lab difference,
    // without even the rounding error of a pass through a simulation.
    EXPECT_EQ(ColorVision::Difference(red, green, Deficiency::None),
              ColorVision::DeltaE2000(ColorVision::ToLab(red), ColorVision::ToLab(green)));
}

// Every palette of the theme file, in the vision it is shown to: every pair of player colours
// and every colour against the floor differ by ColorVision::kDistinctDifference or more. The
// whole table (each palette under each simulation) is printed for the record.
TEST(ColorVisionTest, EveryPaletteOfTheThemeStaysDistinctInItsModes) {
    const Theme theme = Theme::LoadText(Slurp(AssetDir() + "/Theme.json"), "Theme.json");
    const nlohmann::json ground = nlohmann::json::parse(Slurp(AssetDir() + "/Materials/Ground.json"));
    // The colour is read as an array by position: red, green, blue. Further entries are ignored,
    // and an entry that is not a number throws.
    const auto& f = ground["properties"]["_Color"];
    const engine::Color floor{f[0].get<float>(), f[1].get<float>(), f[2].get<float>()};

    // Ties a palette to the visions it must work for. The pointer owns nothing, so the theme has
    // to outlive the list.
    struct Use {
        const Theme::Palette* palette;
        std::vector<Deficiency> vision;
    };
    const Theme::Palette* redGreen = theme.ColorBlindPalette(Theme::ColorBlindMode::RedGreen);
    const Theme::Palette* blueYellow = theme.ColorBlindPalette(Theme::ColorBlindMode::BlueYellow);
    ASSERT_FALSE(theme.paletteName().empty());
    // These two must stop the test rather than just record a failure, because both pointers are
    // dereferenced in the loop below.
    ASSERT_NE(redGreen, nullptr) << "the theme names no red-green palette";
    ASSERT_NE(blueYellow, nullptr) << "the theme names no blue-yellow palette";
    // The two colour-blind palettes are also held to the threshold in normal vision, so a palette
    // that helps one group cannot become unreadable for other players.
    const Use uses[] = {{&theme.palette(), {Deficiency::None}},
                        {redGreen, {Deficiency::None, Deficiency::Protan, Deficiency::Deutan}},
                        {blueYellow, {Deficiency::None, Deficiency::Tritan}}};

    // Lists the colours in the order of GetColors, so that an index into the result is also an
    // index into names below. A palette that lacks one of the colours throws at the lookup.
    auto colors = [](const Theme::Palette& p) {
        std::vector<engine::Color> out;
        for (ColorModel::Type t : ColorModel::GetColors()) out.push_back(p.colors.at(t));
        return out;
    };
    std::printf("least CIEDE2000 difference (pairs and against the floor), need %.1f where used:\n",
                ColorVision::kDistinctDifference);
    // Nothing is asserted in this loop. It also prints combinations that no player is meant to
    // see, so a figure below the threshold here is not a failure in itself.
    for (const Theme::Palette& p : theme.palettes()) {
        std::printf("  %-12s", p.name.c_str());
        for (Deficiency d : {Deficiency::None, Deficiency::Protan, Deficiency::Deutan, Deficiency::Tritan})
            std::printf("  %s %6.2f", Name(d), ColorVision::ClosestPair(colors(p), floor, {d}).difference);
        std::printf("\n");
    }
    const auto names = ColorModel::GetColors();
    for (const Use& use : uses) {
        // One call covers all the visions of this use and returns the smallest difference among
        // them, so a single comparison is enough. The result also carries the two indices and the
        // deficiency, which the message turns into names; a negative second index stands for the
        // floor.
        const ColorVision::Closest c = ColorVision::ClosestPair(colors(*use.palette), floor, use.vision);
        EXPECT_GE(c.difference, ColorVision::kDistinctDifference)
            << use.palette->name << ": "
            << engine::EnumNames<ColorModel::Type>::get()->at(static_cast<size_t>(names[c.first])).first
            << " and "
            << (c.second < 0 ? std::string("the floor")
                             : engine::EnumNames<ColorModel::Type>::get()
                                   ->at(static_cast<size_t>(names[c.second]))
                                   .first)
            << " differ by only " << c.difference << " (" << Name(c.deficiency) << ")";
    }
    // The check has teeth: the palette in play is not red-green safe, and is caught.
    EXPECT_LT(ColorVision::ClosestPair(colors(theme.palette()), floor, {Deficiency::Deutan}).difference,
              ColorVision::kDistinctDifference);
}
