/*
 * Draws small canvases on a real graphics device and checks single pixels of the result. A test
 * lays out images, text or groups, runs one frame to draw them, copies the screen into memory and
 * compares chosen points with the expected colours. The copy does not follow the screen, so it has
 * to be read again after each frame that matters. Probe points lie well inside the shapes, away
 * from edges where blending or rounding could blur the answer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestScene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "support/HeadlessDevice.h"

using namespace engine;

namespace {

// The canvas pass on the real GL device (llvmpipe), read back from the screen target.
struct CanvasRendererTest : uitest::UiScene, ::testing::Test {
    // A fatal assertion here keeps the test body from running when the device cannot be set up, so
    // no test draws without one.
    void SetUp() override { ASSERT_TRUE(support::InstallHeadlessBackend(ctx)); }
    std::vector<Color> screen;
    // With no render texture active, reading pixels takes them from the screen. Call it after the
    // frame has run and before At.
    void ReadScreen() {
        RenderTexture::SetActive(nullptr);
        Texture2D t(ctx.screen.width, ctx.screen.height);
        t.ReadPixels(Rect(0, 0, float(ctx.screen.width), float(ctx.screen.height)), 0, 0);
        screen = t.GetPixels();
    }
    // Pixels lie row by row: on a screen 540 wide, (150, 150) is entry 150 * 540 + 150 = 81150.
    // There is no range check, so the point must be on the screen and the screen read first.
    Color At(int x, int y) const { return screen[size_t(y) * ctx.screen.width + x]; }
    // Compares red, green and blue, and leaves alpha out. The default tolerance is two and a half
    // steps of an 8-bit channel, enough for rounding in blending and storage.
    static bool Near(Color a, Color b, float tol = 2.5f / 255) {
        return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
    }
    Image* AddImage(const std::string& name, Vector2 min, Vector2 size, Color c,
                    SceneObject* parent = nullptr) {
        auto* img = AddRect(name, min, size, parent)->AddComponent<Image>();
        img->color = c;
        return img;
    }
};

}  // namespace

TEST_F(CanvasRendererTest, DrawsImagesInHierarchyOrderWithGroupAlphaOverTheScreen) {
    AddImage("Red", {0, 0}, {200, 200}, Color::red());
    // The two squares overlap from 100 to 200 on both axes, so the probe at (150, 150) tells which
    // one was drawn last.
    AddImage("Blue", {100, 100}, {200, 200}, Color::blue());  // later sibling: on top
    auto* group = AddRect("Group", {300, 0}, {200, 200});
    // The group has no graphic of its own, so its alpha can only show through the child.
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // Placed relative to the group, whose corner is at x 300, so the square covers 300 to 400 and
    // is probed at 350.
    AddImage("White", {0, 0}, {100, 100}, Color::white(), group);
    loop.RunFrames(1);
    ReadScreen();
    EXPECT_TRUE(Near(At(50, 50), Color::red())) << At(50, 50);
    EXPECT_TRUE(Near(At(150, 150), Color::blue())) << At(150, 150);
    EXPECT_TRUE(Near(At(250, 250), Color::blue()));
    EXPECT_TRUE(Near(At(350, 50), Color{0.5f, 0.5f, 0.5f, 1})) << At(350, 50);  // half white over black
    EXPECT_TRUE(Near(At(450, 500), Color::black()));
    EXPECT_GE(Ctx().canvas().lastDrawCalls(), 1);
}

TEST_F(CanvasRendererTest, TexturesAndTextAreSampled) {
    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->SetPixel(0, 0, Color::green());
    tex->SetPixel(1, 0, Color::red());
    // Point filtering keeps the two texels apart. Stretched over 200 pixels, green fills the left
    // 100 and red the right 100, with no blend between them.
    tex->SetFilterMode(FilterMode::Point);
    tex->Apply();
    auto* raw = AddRect("Raw", {0, 0}, {200, 100})->AddComponent<RawImage>();
    raw->texture = tex;
    // A white tint leaves the texture's own colours. This image is 100 wide, so green ends at x 50
    // and the probe at 20 is inside it.
    auto* img = AddImage("Tinted", {0, 200}, {100, 100}, Color{1, 1, 1, 1});
    img->texture = tex;
    auto* label = AddRect("Label", {0, 400}, {540, 200})->AddComponent<TextLabel>();
    label->text = "★";
    label->fontSize = 150;
    label->color = Color::yellow();
    loop.RunFrames(1);
    ReadScreen();
    EXPECT_TRUE(Near(At(50, 50), Color::green())) << At(50, 50);
    EXPECT_TRUE(Near(At(150, 50), Color::red())) << At(150, 50);
    EXPECT_TRUE(Near(At(20, 250), Color::green()));
    // The star's centre is filled; its corners of the box are not.
    EXPECT_TRUE(Near(At(270, 500), Color::yellow(), 0.05f)) << At(270, 500);
    EXPECT_TRUE(Near(At(5, 595), Color::black()));
    // Counts by the red channel, which is high in yellow and zero in the black background.
    int lit = 0;
    for (int y = 400; y < 600; ++y)
        for (int x = 0; x < 540; ++x) lit += At(x, y).r > 0.5f;
    // The two limits together show a shape of sensible size: more than stray pixels, and less than
    // half of the box's 108000, which a filled rectangle would exceed.
    EXPECT_GT(lit, 2000);
    EXPECT_LT(lit, 540 * 200 / 2);
}

TEST_F(CanvasRendererTest, NothingIsDrawnWhileScreenDrawingIsOff) {
    // Covers the whole screen, so a single probe is enough to tell drawn from not drawn.
    AddImage("Red", {0, 0}, {540, 960}, Color::red());
    Ctx().render().SetScreenDrawEnabled(false);
    loop.RunFrames(1);
    ReadScreen();
    EXPECT_TRUE(Near(At(100, 100), Color::black())) << At(100, 100);
    // Not only is the screen black, the canvas pass must have issued no draw at all.
    EXPECT_EQ(Ctx().canvas().lastDrawCalls(), 0);
    // Drawing has to come back with the next frame, with nothing in the scene touched in between.
    Ctx().render().SetScreenDrawEnabled(true);
    loop.RunFrames(1);
    ReadScreen();
    EXPECT_TRUE(Near(At(100, 100), Color::red()));
}
