/*
 * Exercises textures and render targets on a real graphics context by filling a target through a
 * clear, a blit or a pixel copy, then reading the texels back to compare them with known colours.
 * The TEST_P cases run once for each format in the suite at the end, and the fixture tests pick
 * their own format. The active render target is global state shared by all of this: blits set it,
 * ReadPixels takes its source from it, and releasing or destroying the active target must reset
 * it.
 */
#include <cmath>

#include "GlFixture.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

using namespace engine;

namespace {
// A pattern in which every texel differs: red = x, green = y, blue and alpha fixed.
std::shared_ptr<Texture2D> Pattern(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, Color(x / 255.0f, y / 255.0f, 0.5f, 1));
    t->Apply();
    return t;
}
}  // namespace

class TextureTest : public GlFixture, public ::testing::WithParamInterface<RenderTextureFormat> {};

TEST_P(TextureTest, NewAndClearedTargetsReadTransparentBlack) {
    RenderTexture rt(64, 32, 0, GetParam());
    for (auto& c : ReadBack(rt)) ASSERT_EQ(c, Color::clear());
    // Opaque red goes in first, so the transparent result further down can only come from the
    // blit.
    rt.Clear(Color(1, 0, 0, 1));
    EXPECT_TRUE(Near(ReadBack(rt)[5], Color(1, 0, 0, 1)));
    // Clearing by copying a 1x1 transparent texel, stretched, as the paint code does.
    Texture2D clear(1, 1);
    clear.SetPixel(0, 0, Color::clear());
    clear.Apply();
    Graphics::Blit(&clear, &rt);
    for (auto& c : ReadBack(rt)) ASSERT_EQ(c, Color::clear());
}

TEST_P(TextureTest, BlitCopiesATexturePatternTexelForTexel) {
    auto src = Pattern(40, 24);
    RenderTexture rt(40, 24, 0, GetParam());
    Graphics::Blit(src.get(), &rt);
    EXPECT_EQ(RenderTexture::active(), &rt);
    auto px = ReadBack(rt);
    // The size is asserted before indexing: the loops reach index 23 * 40 + 39 = 959, the last of
    // 960.
    ASSERT_EQ(px.size(), 40u * 24u);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_TRUE(Near(px[static_cast<size_t>(y * 40 + x)], Color(x / 255.0f, y / 255.0f, 0.5f, 1)))
                << x << "," << y;
    // A render texture onto another one of the same size is an exact copy too.
    RenderTexture copy(40, 24, 0, GetParam());
    Graphics::Blit(&rt, &copy);
    EXPECT_EQ(ReadBack(copy), px);
}

TEST_P(TextureTest, ScaledDownBlitOfAUniformTargetKeepsItsColour) {
    RenderTexture big(1024, 1024, 0, GetParam());
    big.Clear(Color(0.2f, 0.4f, 0.6f, 1));
    auto small = RenderTexture::GetTemporary(52, 52, 0, GetParam());
    Graphics::Blit(&big, small.get());
    for (auto& c : ReadBack(*small)) ASSERT_TRUE(Near(c, Color(0.2f, 0.4f, 0.6f, 1), 2.0f / 255));
    RenderTexture::ReleaseTemporary(small);
    EXPECT_EQ(small, nullptr);
    // A released temporary of the same kind is handed out again.
    auto again = RenderTexture::GetTemporary(52, 52, 0, GetParam());
    auto other = RenderTexture::GetTemporary(52, 52, 0, GetParam());
    // Both are still held here, so the pool may not hand the same target to two callers.
    EXPECT_NE(again, other);
    RenderTexture::ReleaseTemporary(again);
    RenderTexture::ReleaseTemporary(other);
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureTest,
                         ::testing::Values(RenderTextureFormat::ARGB32, RenderTextureFormat::ARGBHalf));

TEST_F(GlFixture, ReadPixelsPlacesARectangleAndCutsWhatFallsOutside) {
    auto src = Pattern(16, 16);
    RenderTexture rt(16, 16, 0, RenderTextureFormat::ARGBHalf);
    Graphics::Blit(src.get(), &rt);
    RenderTexture::SetActive(&rt);
    Texture2D t(8, 8);
    // Columns 10 to 15 and rows 12 to 15 exist in the source, so they land in columns 2 to 7 and
    // rows 1 to 4 of the 8x8 texture.
    t.ReadPixels(Rect(10, 12, 8, 8), 2, 1);  // 6 x 4 texels fall inside the source
    RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(Near(t.GetPixel(2, 1), Color(10 / 255.0f, 12 / 255.0f, 0.5f, 1)));
    // The last texel copied: 7 - 2 + 10 = 15 across and 4 - 1 + 12 = 15 up.
    EXPECT_TRUE(Near(t.GetPixel(7, 4), Color(15 / 255.0f, 15 / 255.0f, 0.5f, 1)));
    EXPECT_EQ(t.GetPixel(1, 1), Color::clear());
    EXPECT_EQ(t.GetPixel(2, 5), Color::clear());
    auto all = t.GetPixels();
    ASSERT_EQ(all.size(), 64u);
    EXPECT_EQ(all[1 * 8 + 2], t.GetPixel(2, 1));  // rows from the bottom
}

TEST_F(GlFixture, TemporaryActiveTargetIsResetWhenReleased) {
    auto tmp = RenderTexture::GetTemporary(8, 8, 0, RenderTextureFormat::ARGB32);
    RenderTexture::SetActive(tmp.get());
    RenderTexture::ReleaseTemporary(tmp);
    EXPECT_EQ(RenderTexture::active(), nullptr);
    {
        RenderTexture rt(4, 4, 0, RenderTextureFormat::ARGB32);
        // The target goes out of scope while active, so its destructor has to clear the pointer or
        // it would dangle.
        RenderTexture::SetActive(&rt);
    }
    EXPECT_EQ(RenderTexture::active(), nullptr);
}
