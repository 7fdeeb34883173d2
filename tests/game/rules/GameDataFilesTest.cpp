// The theme, the operation table and the string table read from text: every fault is logged
// with its file and place and costs only itself, and what is read is what the game then uses.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/scene/Resources.h"
#include "game/rules/GameData.h"

using namespace engine;
using Op = ArithmeticRule::Operation;

namespace {

// Theme::LoadText and StringTable::LoadText are handed no log, yet their errors are found in
// ctx.log, so the context has to exist before anything is loaded. Each test gets its own fixture
// and with it an empty record to count in.
struct GameDataFiles : ::testing::Test {
    EngineContext ctx{1};

    std::vector<std::string> Errors() const { return ctx.log.Texts(LogLevel::Error); }
    // The error lines that contain every one of `parts`.
    int ErrorsWith(std::initializer_list<std::string> parts) const {
        // Counts lines, not matches: all parts have to be found in the same line, in any order. An
        // empty part is found in every line, so passing "" leaves that part unchecked.
        int n = 0;
        for (const auto& e : Errors())
            if (std::all_of(parts.begin(), parts.end(),
                            [&](const std::string& p) { return e.find(p) != std::string::npos; }))
                ++n;
        return n;
    }
};

// A complete theme with two palettes; `standard` replaces the colours of the first one.
std::string ThemeText(const std::string& palette, const std::string& standard) {
    // Both arguments go into the JSON as they are, so `standard` must be a whole object with its
    // braces. The text ends with the root's own closing brace, which lets a test add a section by
    // inserting before the last '}'.
    return R"({"palette": ")" + palette + R"(",
      "palettes": [
        {"name": "Standard", "colors": )" +
           standard + R"(},
        {"name": "Other", "colors": {"None": [1, 1, 1], "Red": [0.9, 0.1, 0.1], "Blue": [0.1, 0.2, 0.9],
                                     "Green": [0.1, 0.8, 0.2], "Yellow": [1, 1, 0], "Gray": [0.45, 0.45, 0.45],
                                     "Purple": [0.6, 0, 0.7]}}],
      "operationTints": {"Addition": [1, 0, 0], "Subtraction": [0, 0, 1], "Multiplication": [0, 1, 0],
                         "Division": [0.5, 0.5, 0.5, 0.5]},
      "inks": {"plateHighlighted": [1, 1, 1, 0.9], "plateNormal": [0, 0, 0, 0.5], "nameHighlighted": [0, 0, 0],
               "nameNormal": [1, 1, 1], "userRingDark": [0, 0, 0], "userRingLight": [1, 1, 1],
               "valueAtMax": [1, 0.5, 0], "valueNormal": [1, 1, 1], "speakerMuted": [1, 1, 1, 0.4],
               "speakerOn": [1, 1, 1], "aimGuideRim": [1, 1, 1], "labelBacking": [0, 0, 0, 0.8]}})";
}

const char* kGoodColors =
    R"({"None": [1, 1, 1], "Red": [1, 0.3, 0.4], "Blue": [0.3, 0.4, 1], "Green": [0.1, 0.9, 0.6],
                              "Yellow": [0.9, 0.9, 0.1], "Gray": [0.5, 0.5, 0.5], "Purple": [0.65, 0.3, 1]})";

}  // namespace

TEST_F(GameDataFiles, ThemeGivesThePaletteInPlayTheTintsAndTheInks) {
    Theme t = Theme::LoadText(ThemeText("Other", kGoodColors), "T.json");
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_EQ(t.paletteName(), "Other");
    ASSERT_EQ(t.palettes().size(), 2u);
    // Standard has Blue at 0.3, 0.4, 1, so these numbers can only come from the palette named in
    // the text. The list has three entries, and the missing alpha becomes 1.
    EXPECT_EQ(t.PlayerColor(ColorModel::Type::Blue), Color(0.1f, 0.2f, 0.9f, 1));
    // A type outside the palette is white, like None.
    EXPECT_EQ(t.PlayerColor(static_cast<ColorModel::Type>(9)), Color::white());
    Color tint;
    // The tint comes back through the second argument and the result says whether there is one.
    // Division is the one tint written with four numbers, so it also shows that a given alpha is
    // kept.
    ASSERT_TRUE(t.OperationTint(Op::Division, tint));
    EXPECT_EQ(tint, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(t.OperationTint(Op::None, tint));
    EXPECT_EQ(t.inks().speakerMuted, Color(1, 1, 1, 0.4f));
}

// A colour-blind setting shows its palette while the paint keeps the palette in play; a setting
// whose entry is wrong is reported at its place and shows the palette in play, with patterns.
TEST_F(GameDataFiles, ColourBlindPalettesAreShownNotPaintedAndFaultsAreLocated) {
    std::string text = ThemeText("Standard", kGoodColors);
    // The section goes in before the root's last brace, hence the leading comma. One entry is good
    // and three are wrong in different ways: "blue-yellow" names a palette that does not exist,
    // while "green-blue" and "off" name a real palette under a key that is not accepted.
    text.insert(text.rfind('}'), R"(, "colorBlindPalettes": {"red-green": "Other", "blue-yellow": "Missing",
                                     "green-blue": "Other", "off": "Other"})");
    Theme t = Theme::LoadText(text, "T.json");
    EXPECT_EQ(ErrorsWith({"T.json", "/colorBlindPalettes/blue-yellow", "\"Missing\""}), 1);
    EXPECT_EQ(ErrorsWith({"T.json", "/colorBlindPalettes/green-blue"}), 1);
    EXPECT_EQ(ErrorsWith({"T.json", "/colorBlindPalettes/off"}), 1);
    EXPECT_EQ(Errors().size(), 3u);
    const Color standardBlue(0.3f, 0.4f, 1, 1), otherBlue(0.1f, 0.2f, 0.9f, 1);
    // The pattern follows the mode and not the palette: BlueYellow lost its palette to the fault
    // above and shows the standard blue, yet Blue still has pattern 1. Only Off gives -1.
    struct Case {
        Theme::ColorBlindMode mode;
        Color shown;
        int pattern;  // of Blue, the second player colour
    } cases[] = {{Theme::ColorBlindMode::Off, standardBlue, -1},
                 {Theme::ColorBlindMode::RedGreen, otherBlue, 1},
                 {Theme::ColorBlindMode::BlueYellow, standardBlue, 1}};
    for (const Case& c : cases) {
        t.SetColorBlindMode(c.mode);
        EXPECT_EQ(t.PlayerColor(ColorModel::Type::Blue), standardBlue);  // the paint, in every mode
        EXPECT_EQ(t.ShownColor(ColorModel::Type::Blue), c.shown);
        // The lookup is by the colour on screen, not by player type, so it has to be given the
        // shown colour: under RedGreen that is the other palette's blue, not the paint.
        EXPECT_EQ(t.PatternOf(c.shown), c.pattern);
        // Copies (GameData keeps one) show the same.
        const Theme copy = t;
        EXPECT_EQ(copy.ShownColor(ColorModel::Type::Blue), c.shown);
    }
    // With Off even Blue has no pattern, so a mode with patterns must be set for the -1 below to
    // say something about the colour.
    t.SetColorBlindMode(Theme::ColorBlindMode::RedGreen);
    EXPECT_EQ(t.PatternOf(Color(0.123f, 0.5f, 0.5f, 1)), -1);  // nobody's colour
}

TEST_F(GameDataFiles, ThemeFaultsAreLocatedAndABadPaletteGivesWayToAGoodOne) {
    // Each case spoils only the first palette and leaves "Other" whole, so there is a good palette
    // to fall back to every time.
    struct Case {
        const char* what;
        std::string standard;  // the first palette's colours
        std::string place;     // in the error line
        std::string message;
    } cases[] = {
        {"a channel out of range",
         R"({"None": [1, 1, 1], "Red": [1, 2, 0], "Blue": [0.3, 0.4, 1], "Green": [0.1, 0.9, 0.6],
            "Yellow": [0.9, 0.9, 0.1], "Gray": [0.5, 0.5, 0.5], "Purple": [0.65, 0.3, 1]})",
         "at /palettes/0/colors/Red", "numbers from 0 to 1, not 2"},
        {"a colour that is no list",
         R"({"None": [1, 1, 1], "Red": "red", "Blue": [0.3, 0.4, 1], "Green": [0.1, 0.9, 0.6],
            "Yellow": [0.9, 0.9, 0.1], "Gray": [0.5, 0.5, 0.5], "Purple": [0.65, 0.3, 1]})",
         "at /palettes/0/colors/Red", "[r, g, b]"},
        {"an unknown colour name",
         R"({"None": [1, 1, 1], "Red": [1, 0.3, 0.4], "Blue": [0.3, 0.4, 1], "Green": [0.1, 0.9, 0.6],
            "Yellow": [0.9, 0.9, 0.1], "Gray": [0.5, 0.5, 0.5], "Purple": [0.65, 0.3, 1], "Pink": [1, 0.5, 0.5]})",
         "at /palettes/0/colors/Pink", "no player colour is called \"Pink\""},
        {"a colour left out",
         R"({"None": [1, 1, 1], "Red": [1, 0.3, 0.4], "Blue": [0.3, 0.4, 1], "Green": [0.1, 0.9, 0.6],
            "Yellow": [0.9, 0.9, 0.1], "Gray": [0.5, 0.5, 0.5]})",
         "at /palettes/0/colors", "no colour for Purple"},
        // Blue and Purple within 0.3 on every channel: the ranking would give one's paint to the other.
        {"two colours the ranking cannot tell apart",
         R"({"None": [1, 1, 1], "Red": [1, 0.3, 0.4], "Blue": [0.3, 0.4, 1],
            "Green": [0.1, 0.9, 0.6], "Yellow": [0.9, 0.9, 0.1], "Gray": [0.5, 0.5, 0.5], "Purple": [0.5, 0.3, 1]})",
         "at /palettes/0/colors", "Blue and Purple are too close for the ranking to tell their paint apart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The context outlives the loop. Without this, the fallback line that every case logs
        // would be counted twice from the second case on, and the two cases about Red would share
        // their place.
        ctx.log.ClearRecord();
        Theme t = Theme::LoadText(ThemeText("Standard", c.standard), "T.json");
        EXPECT_EQ(ErrorsWith({"data file 'T.json'", c.place, c.message}), 1)
            << ::testing::PrintToString(Errors());
        // The named palette is refused; the game plays on with the other one, and says so.
        EXPECT_EQ(t.paletteName(), "Other");
        // The colon after "/palette" keeps this from matching the places under "/palettes/0".
        EXPECT_EQ(ErrorsWith({"at /palette:", "the palette \"Other\" is used instead"}), 1);
        EXPECT_EQ(t.PlayerColor(ColorModel::Type::Red), Color(0.9f, 0.1f, 0.1f, 1));
    }
}

TEST_F(GameDataFiles, MalformedThemeIsLocatedByLineAndEverythingIsWhite) {
    Theme t = Theme::LoadText("{\"palette\": \"Standard\",\n \"palettes\": [}", "T.json");
    EXPECT_EQ(ErrorsWith({"data file 'T.json' line 2"}), 1) << ::testing::PrintToString(Errors());
    // With no document there is no palette to fall back to, so colours and inks are white, while a
    // tint is reported as absent rather than returned as white.
    EXPECT_EQ(t.PlayerColor(ColorModel::Type::Red), Color::white());
    EXPECT_EQ(t.inks().valueAtMax, Color::white());
    Color tint;
    EXPECT_FALSE(t.OperationTint(Op::Addition, tint));
}

TEST_F(GameDataFiles, BadOperationRowsAreLocatedAndLeftOutTheOthersStay) {
    Theme theme = Theme::LoadText(ThemeText("Standard", kGoodColors), "T.json");
    // Rows are counted from 0 and only 0 and 8 are good. The order matters: rows 3 and 4 are
    // refused Subtraction rows, and row 8 is still accepted, so a refused row does not take up its
    // operation or its report name.
    const std::string text = R"([
      {"operation": "Addition", "symbol": "+", "popup": "+", "raises": true, "reportKey": "add",
       "spawnWeight": 2, "minValue": 3, "maxValue": 9},
      {"operation": "None", "symbol": "?", "popup": "?", "reportKey": "none", "spawnWeight": 1},
      {"operation": "Addition", "symbol": "+", "popup": "+", "reportKey": "add2", "spawnWeight": 1},
      {"operation": "Subtraction", "symbol": "-", "popup": "-", "reportKey": "sub", "spawnWeight": 1,
       "minValue": 5, "maxValue": 1},
      {"operation": "Subtraction", "symbol": "-", "popup": "-", "reportKey": "add", "spawnWeight": 1},
      {"operation": "Multiplication", "symbol": "x", "popup": "x", "reportKey": "mul", "spawnWeight": -1},
      {"operation": "Multiplication", "symbol": "x", "popup": "x", "reportKey": "mul", "colour": [1, 0, 0]},
      {"operation": "Division", "symbol": "", "popup": "/", "reportKey": "div"},
      {"operation": "Subtraction", "symbol": "-", "popup": "\u2212", "raises": false, "reportKey": "sub",
       "spawnWeight": 3, "minValue": 1, "maxValue": 5}
    ])";
    OperationTable table = OperationTable::LoadText(ctx.resources(), theme, text, "Ops.json");
    // An assertion that stops the test, because the lines below index both rows.
    ASSERT_EQ(table.rows().size(), 2u);
    EXPECT_EQ(table.rows()[0].operation, Op::Addition);
    EXPECT_EQ(table.rows()[1].operation, Op::Subtraction);
    EXPECT_EQ(table.rows()[1].popup, "\u2212");
    // The row has no colour of its own: this is the theme's Subtraction tint, [0, 0, 1] with alpha
    // 1.
    EXPECT_EQ(table.rows()[1].tint, Color(0, 0, 1, 1));
    EXPECT_EQ(table.Find(Op::Multiplication), nullptr);
    EXPECT_EQ(table.Find(Op::None), nullptr);
    // The number in each place is the row's index in the text, refused rows included. The empty
    // message for row 6 checks only the file and the place.
    struct Want {
        const char* place;
        const char* message;
    } wants[] = {
        {"at /1/operation", "None is no operation"},
        {"at /2/operation", "has a row already"},
        {"at /3/maxValue", "below the smallest 5"},
        {"at /4/reportKey", "another row has the report name \"add\""},
        {"at /5/spawnWeight", "weights are 0 to 1000"},
        {"at /6/colour", ""},
        {"at /7/symbol", "symbol is empty"},
    };
    for (const Want& w : wants)
        EXPECT_EQ(ErrorsWith({"'Ops.json'", w.place, w.message}), 1)
            << w.place << ::testing::PrintToString(Errors());
    // The heavier row comes first in the draw, each as often as its weight.
    EXPECT_EQ(table.SpawnDrawList(), (std::vector<Op>{Op::Subtraction, Op::Subtraction, Op::Subtraction,
                                                      Op::Addition, Op::Addition}));
}

TEST_F(GameDataFiles, AnOperationWithoutATintIsWhiteAndSaysSo) {
    Theme theme =
        Theme::LoadText(R"({"palette": "P", "palettes": [], "operationTints": {}, "inks": {}})", "T.json");
    // Cleared after the theme is read, so that the line counted below comes from loading the
    // table.
    ctx.log.ClearRecord();
    OperationTable table = OperationTable::LoadText(
        ctx.resources(), theme,
        R"([{"operation": "Division", "symbol": ":", "popup": ":", "reportKey": "div", "spawnWeight": 1}])",
        "Ops.json");
    // Unlike the faults in the test above, a missing tint does not cost the row: it stays, in
    // white.
    ASSERT_EQ(table.rows().size(), 1u);
    EXPECT_EQ(table.rows()[0].tint, Color::white());
    // The fault is placed in T.json although Ops.json is being read, since the tint is missing
    // from the theme. The theme therefore has to carry the name it was loaded with.
    EXPECT_EQ(ErrorsWith({"data file 'T.json' at /operationTints", "no tint for Division"}), 1)
        << ::testing::PrintToString(Errors());
}

TEST_F(GameDataFiles, StringTableFillsPlacesAndShowsAMissingKeyLoggedOnce) {
    // Three entries are good; "bad" is neither text nor list, and "empty" is a list with nothing
    // in it. Both are reported when the table is loaded, before anyone asks for them.
    StringTable s = StringTable::LoadText(
        R"({"rank.other": "{n}th", "two": "{a} and {b}, {c}", "names": ["A", "B"], "bad": 3, "empty": []})",
        "S.json");
    EXPECT_EQ(ErrorsWith({"data file 'S.json' at /bad", "a text, or a list"}), 1)
        << ::testing::PrintToString(Errors());
    EXPECT_EQ(ErrorsWith({"data file 'S.json' at /empty"}), 1);
    EXPECT_EQ(s.Format("rank.other", {{"n", "11"}}), "11th");
    // A place without a value stays as it is written.
    EXPECT_EQ(s.Format("two", {{"b", "2"}, {"a", "1"}}), "1 and 2, {c}");
    EXPECT_EQ(s.List("names"), (std::vector<std::string>{"A", "B"}));

    // Drops the two load errors, leaving only what the lookups log.
    ctx.log.ClearRecord();
    // Asked twice on purpose: both calls return the key, but only the first may log.
    EXPECT_EQ(s.Get("result.title"), "result.title");
    EXPECT_EQ(s.Get("result.title"), "result.title");
    // The faulty entry was left out at load, so its key now behaves like one that was never
    // written.
    EXPECT_EQ(s.Format("bad", {{"n", "1"}}), "bad");
    EXPECT_EQ(ErrorsWith({"[Strings] S.json has no text for \"result.title\"; the key is shown"}), 1)
        << ::testing::PrintToString(Errors());
    EXPECT_EQ(ErrorsWith({"no text for \"bad\""}), 1);
}

TEST_F(GameDataFiles, MissingFilesAreNamedAndTheGameStillHasItsTables) {
    // The root has to move before GameData::Current() is called, or the tables could be read from
    // the real assets.
    ctx.resources().SetAssetRoot(testing::TempDir() + "/no-such-assets");
    GameData& data = GameData::Current();
    for (const char* file : {"Theme.json", "Operations.json", "Strings/en.json"})
        EXPECT_EQ(ErrorsWith({std::string("data file '") + file + "'", "missing file"}), 1)
            << file << ::testing::PrintToString(Errors());
    EXPECT_TRUE(data.operations().rows().empty());
    EXPECT_EQ(data.strings().Get("player.you"), "player.you");
    // ColorModel is handed no theme and still answers white for Red, the same as a theme that
    // could not be read.
    EXPECT_EQ(ColorModel(ColorModel::Type::Red).GetColor(), Color::white());
}
