#include "GlFixture.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

using namespace engine;

namespace {
const Color kA{0, 0, 1, 1};     // earlier paint
const Color kB{1, 0.5f, 0, 1};  // the new mark

class OverlayBlitTest : public GlFixture {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        acc = std::make_shared<RenderTexture>(32, 32, 0, RenderTextureFormat::ARGBHalf);
        brush = std::make_shared<RenderTexture>(16, 16, 0, RenderTextureFormat::ARGBHalf);
        auto shader = Shader::Find("App/Overlay");
        ASSERT_NE(shader, nullptr);
        overlay = std::make_shared<Material>(shader);
        overlay->SetTexture("_OverlayTex", brush);
        // Earlier paint: the left half of the accumulation is A.
        Texture2D left(2, 1);
        left.SetPixel(0, 0, kA);
        left.SetPixel(1, 0, Color::clear());
        left.SetFilterMode(FilterMode::Point);
        left.Apply();
        Graphics::Blit(&left, acc.get());
        // The brush layer: an opaque B mark in its bottom half, transparent above.
        Texture2D bottom(1, 2);
        bottom.SetPixel(0, 0, kB);
        bottom.SetPixel(0, 1, Color::clear());
        bottom.SetFilterMode(FilterMode::Point);
        bottom.Apply();
        Graphics::Blit(&bottom, brush.get());
    }
    Color At(const std::vector<Color>& px, int x, int y) { return px[static_cast<size_t>(y * 32 + x)]; }
    void ExpectLaidOver(const std::vector<Color>& px) {
        EXPECT_TRUE(Near(At(px, 3, 3), kB));        // B over A
        EXPECT_TRUE(Near(At(px, 28, 3), kB));       // B over nothing
        EXPECT_TRUE(Near(At(px, 3, 28), kA));       // transparent over A: unchanged
        EXPECT_EQ(At(px, 28, 28), Color::clear());  // transparent over nothing: unchanged
    }
    std::shared_ptr<RenderTexture> acc, brush;
    std::shared_ptr<Material> overlay;
};
}  // namespace

TEST_F(OverlayBlitTest, InPlaceOverlayLaysOpaqueMarksAndKeepsTheRest) {
    Graphics::Blit(acc.get(), acc.get(), *overlay);
    ExpectLaidOver(ReadBack(*acc));
}

TEST_F(OverlayBlitTest, OverlayIntoAnotherTargetGivesTheSameResult) {
    RenderTexture out(32, 32, 0, RenderTextureFormat::ARGBHalf);
    Graphics::Blit(acc.get(), &out, *overlay);
    ExpectLaidOver(ReadBack(out));
}

TEST_F(OverlayBlitTest, SelfBlitWithAShaderThatCannotBlendInPlaceReadsACopy) {
    // Hidden/Blit has no in-place form: the target keeps its own content.
    auto before = ReadBack(*acc);
    Material copy(Shader::Find("Hidden/Blit"));
    Graphics::Blit(acc.get(), acc.get(), copy);
    EXPECT_EQ(ReadBack(*acc), before);
}

TEST_F(OverlayBlitTest, TransparentBrushLayerLeavesTheAccumulationUnchanged) {
    brush->Clear(Color::clear());
    auto before = ReadBack(*acc);
    for (int i = 0; i < 3; ++i) Graphics::Blit(acc.get(), acc.get(), *overlay);
    EXPECT_EQ(ReadBack(*acc), before);
}

TEST_F(OverlayBlitTest, RegionBlitTouchesOnlyItsRectangle) {
    // Only the bottom-right quarter is overlaid: B lands there, the bottom-left keeps A.
    Graphics::BlitRegion(acc.get(), acc.get(), *overlay, Rect(0.5f, 0, 0.5f, 0.5f));
    auto px = ReadBack(*acc);
    EXPECT_TRUE(Near(At(px, 28, 3), kB));
    EXPECT_TRUE(Near(At(px, 3, 3), kA));
    EXPECT_TRUE(Near(At(px, 3, 28), kA));
}

TEST_F(OverlayBlitTest, HalfCoveredMarkBlendsByItsCoverage) {
    // Premultiplied half coverage of B over opaque A: rgb = 0.5 B + 0.5 A, alpha 1.
    brush->Clear(Color(kB.r * 0.5f, kB.g * 0.5f, kB.b * 0.5f, 0.5f));
    Graphics::Blit(acc.get(), acc.get(), *overlay);
    auto px = ReadBack(*acc);
    EXPECT_TRUE(Near(At(px, 3, 3), Color(0.5f, 0.25f, 0.5f, 1), 2.0f / 255));
    EXPECT_TRUE(Near(At(px, 28, 28), Color(0.5f, 0.25f, 0, 0.5f), 2.0f / 255));
}
