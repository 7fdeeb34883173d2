#include <cstring>
#include <vector>

#include "GlFixture.h"
#include "engine/render/BlitProbe.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

using namespace engine;

namespace {
// A 32 x 32 accumulation under a 16 x 16 brush layer with one opaque mark: blitting the brush
// over the accumulation again and again settles the mark's inside at once and its rim (where
// the filtering mixes it with transparent texels) bit by bit.
class BlitProbeTest : public GlFixture {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        acc = std::make_shared<RenderTexture>(32, 32, 0, RenderTextureFormat::ARGBHalf);
        brush = std::make_shared<RenderTexture>(16, 16, 0, RenderTextureFormat::ARGBHalf);
        overlay = std::make_shared<Material>(Shader::Find("App/Overlay"));
        overlay->SetTexture("_OverlayTex", brush);
        Graphics::Blit(Texture::ClearTexture().get(), acc.get());
        Texture2D mark(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                mark.SetPixel(x, y, x == 1 && y == 1 ? Color(0.3f, 0.6f, 0.9f, 1) : Color());
        mark.SetFilterMode(FilterMode::Point);
        mark.Apply();
        Graphics::Blit(&mark, brush.get());  // the mark covers brush texels 4..7 on both axes
        scratch = BlitProbe::Scratch::For(*acc);
    }
    std::vector<uint32_t> Exact() {
        std::vector<float> px(32 * 32 * 4);
        RenderTexture* previous = RenderTexture::active();
        RenderTexture::SetActive(acc.get());
        glReadPixels(0, 0, 32, 32, GL_RGBA, GL_FLOAT, px.data());
        RenderTexture::SetActive(previous);
        std::vector<uint32_t> bits(px.size());
        std::memcpy(bits.data(), px.data(), px.size() * sizeof(float));
        return bits;
    }
    // Asks and waits for the answer.
    bool Changes(Rect region) {
        BlitProbe probe;
        EXPECT_TRUE(probe.Start(acc, *overlay, region, scratch));
        glFinish();
        bool changes = false;
        for (int i = 0; i < 1000 && !probe.Poll(changes); ++i) glFinish();
        EXPECT_FALSE(probe.pending());
        return changes;
    }
    std::shared_ptr<RenderTexture> acc, brush;
    std::shared_ptr<Material> overlay;
    BlitProbe::Scratch scratch;
};
}  // namespace

// Each answer is checked against the blit itself, until the mark has settled.
TEST_F(BlitProbeTest, AnswerMatchesWhatTheBlitDoesUntilItStopsChangingAnything) {
    const Rect region(0.125f, 0.125f, 0.625f, 0.625f);
    int blits = 0;
    bool sawChange = false;
    for (; blits < 400; ++blits) {
        const std::vector<uint32_t> before = Exact();
        const bool changes = Changes(region);
        ASSERT_EQ(Exact(), before) << "asking changed the texture";
        Graphics::BlitRegion(acc.get(), acc.get(), *overlay, region);
        const bool changed = Exact() != before;
        ASSERT_EQ(changes, changed) << "after " << blits << " blits";
        sawChange |= changed;
        if (!changes) break;
    }
    EXPECT_TRUE(sawChange);
    EXPECT_LT(blits, 400) << "the rim never settled";
}

TEST_F(BlitProbeTest, TransparentOrEmptyRegionsChangeNothingAndUnsuitableShadersCannotBeAsked) {
    EXPECT_TRUE(Changes(Rect(0, 0, 1, 1)));
    EXPECT_FALSE(Changes(Rect(0.75f, 0.75f, 0.25f, 0.25f)));  // the brush is transparent there
    EXPECT_FALSE(Changes(Rect(0.5f, 0.5f, 0, 0)));

    BlitProbe probe;
    Material copy(Shader::Find("Hidden/Blit"));
    EXPECT_FALSE(probe.Start(acc, copy, Rect(0, 0, 1, 1), scratch));
    EXPECT_FALSE(probe.Start(acc, *overlay, Rect(0, 0, 1, 1), BlitProbe::Scratch::For(*brush)))
        << "scratch of another size";
    EXPECT_TRUE(probe.Start(acc, *overlay, Rect(0, 0, 1, 1), scratch));
    EXPECT_FALSE(probe.Start(acc, *overlay, Rect(0, 0, 1, 1), scratch)) << "a question is open";
    probe.Cancel();
    bool changes = true;
    EXPECT_FALSE(probe.Poll(changes));
}
