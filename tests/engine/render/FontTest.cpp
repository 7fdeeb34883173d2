/*
 * Checks text from UTF-8 decoding through measuring and layout to the glyph atlas, on the CPU side
 * and without a GL fixture. Layout places one quad per glyph and bakes glyphs the atlas does not
 * hold yet, so the atlas tests call it first and then look at the version, the texels or the
 * quads' coordinates.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/EngineContext.h"
#include "engine/render/Font.h"
#include "engine/scene/Resources.h"

using namespace engine;

namespace {

// The context is declared before the font because members are built in that order: Font::Default()
// takes no context argument, and the font is cached per context. Destruction runs the other way,
// so the font is released first.
struct FontTest : ::testing::Test {
    EngineContext ctx{1};
    std::shared_ptr<Font> font = Font::Default();
};

}  // namespace

TEST_F(FontTest, DefaultFontIsCachedPerContextAndHasTheGameSymbols) {
    ASSERT_TRUE(font);
    EXPECT_EQ(font, Font::Default());
    for (char32_t cp : {U'×', U'÷', U'★', U'A', U'%'}) EXPECT_TRUE(font->HasGlyph(cp)) << uint32_t(cp);
    EXPECT_FALSE(font->HasGlyph(0x10FFF0));
}

TEST_F(FontTest, DecodesUtf8AndReplacesBrokenSequences) {
    EXPECT_EQ(Font::DecodeUtf8("a×÷★"), (std::u32string{U'a', U'×', U'÷', U'★'}));
    // E2 98 are the first two of the three bytes of ★. Each broken byte gives its own U+FFFD, and
    // decoding picks up again at the next byte, as the z after FF shows.
    EXPECT_EQ(Font::DecodeUtf8("a\xE2\x98"), (std::u32string{U'a', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(Font::DecodeUtf8("\xFFz"), (std::u32string{0xFFFD, U'z'}));
}

TEST_F(FontTest, WidthScalesWithTheFloatSize) {
    float w10 = font->MeasureWidth("★Alex★ 37", 10);
    float w25 = font->MeasureWidth("★Alex★ 37", 25);
    EXPECT_GT(w10, 0);
    // Widths scale linearly with no rounding to whole pixels: 25 / 10 = 2.5.
    EXPECT_NEAR(w25, w10 * 2.5f, 1e-3f);
    EXPECT_NEAR(font->LineHeight(42.5f), font->LineHeight(1) * 42.5f, 1e-3f);
    EXPECT_GT(font->Ascent(20), 0);
    EXPECT_LT(font->Descent(20), 0);
}

TEST_F(FontTest, LayoutAlignsEachLineAndStacksLinesDownwards) {
    const std::string text = "1st\nlonger line";
    TextLayout left = font->Layout(text, 30, Font::Align::Left);
    TextLayout right = font->Layout(text, 30, Font::Align::Right);
    TextLayout center = font->Layout(text, 30, Font::Align::Center);
    ASSERT_EQ(left.lineCount, 2);
    ASSERT_EQ(left.quads.size(), right.quads.size());
    EXPECT_NEAR(left.width, font->MeasureWidth("longer line", 30), 1e-3f);
    EXPECT_NEAR(left.height, font->LineHeight(30) * 2, 1e-3f);
    // Quads have y pointing up with the top of the first line at 0, so lower lines have negative
    // y.
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f, minY = 1e9f;
    for (auto& q : left.quads)
        minX = std::min(minX, q.min.x), maxY = std::max(maxY, q.max.y), minY = std::min(minY, q.min.y);
    for (auto& q : right.quads) maxX = std::max(maxX, q.max.x);
    EXPECT_GE(minX, -Font::kPadding);        // left-aligned text starts at the anchor
    EXPECT_LE(maxX, Font::kPadding);         // right-aligned text ends there
    EXPECT_LE(maxY, 1.0f);                   // nothing above the top of the first line
    EXPECT_LT(minY, -font->LineHeight(30));  // the second line lies below the first
    // The first line's "1" sits left of centre by half that line's width.
    float shift = center.quads[0].min.x - left.quads[0].min.x;
    EXPECT_NEAR(shift, -font->MeasureWidth("1st", 30) / 2, 1e-3f);
}

TEST_F(FontTest, GlyphsAreRasterisedIntoTheAtlasOnDemand) {
    uint64_t before = font->atlasVersion();
    TextLayout t = font->Layout("★", 50);
    ASSERT_EQ(t.quads.size(), 1u);
    EXPECT_GT(font->atlasVersion(), before);
    const GlyphQuad& q = t.quads[0];
    int x0 = int(q.uvMin.x * font->atlasWidth()), x1 = int(q.uvMax.x * font->atlasWidth());
    // v runs against the quad's y: uvMax.y belongs to the glyph's top edge and gives the smaller
    // atlas row, so it is where the scan starts.
    int y0 = int(q.uvMax.y * font->atlasHeight()), y1 = int(q.uvMin.y * font->atlasHeight());
    long sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += font->atlasPixels()[size_t(y) * font->atlasWidth() + x];
    EXPECT_GT(sum, 0);
    uint64_t after = font->atlasVersion();
    font->Layout("★", 12);  // same glyph, other size: nothing new to bake
    EXPECT_EQ(font->atlasVersion(), after);
}

TEST_F(FontTest, ManyGlyphsGrowTheAtlasAndKeepEarlierOnes) {
    TextLayout first = font->Layout("A", 40);
    std::string many;
    for (char32_t cp = 0x0400; cp < 0x0500; ++cp) {
        // Encodes two-byte UTF-8, enough for this range: U+0410 becomes D0 90.
        char buf[3] = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F)), 0};
        many += buf;
    }
    font->Layout(many, 20);
    TextLayout again = font->Layout("A", 40);
    ASSERT_EQ(again.quads.size(), 1u);
    // Only u is compared: if the atlas gains rows, v changes even for a glyph that stays in place.
    EXPECT_NEAR(again.quads[0].uvMin.x, first.quads[0].uvMin.x, 1e-6f);
}

TEST(FontLoad, MissingOrBadFilesGiveAReason) {
    std::string error;
    EXPECT_FALSE(Font::LoadFile("/nonexistent/font.ttf", &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // This path must exist and be readable, so that the contents and not the opening cause the
    // failure.
    EXPECT_FALSE(Font::LoadFile("/etc/hostname", &error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
    EngineContext ctx{1};
    EXPECT_FALSE(ctx.resources().LoadAsset<Font>("Fonts/../../etc/passwd", &error));
    EXPECT_NE(error.find("leaves the asset folder"), std::string::npos);
}
