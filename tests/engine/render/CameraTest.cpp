/*
 * Checks cameras from projection to pixels: conversions between world, screen and ray, kept
 * matrices, culling, clearing, passes limited to regions, the choice of main camera and
 * screenshots. The projection tests only do the maths; the drawing tests place cameras and cubes
 * in the context's scene, run whole frames through the loop and compare texels read back from a
 * target texture or the screen framebuffer. Several of them change the same camera between frames
 * and judge the second image against what the first one left.
 */
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "GlFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {
void ExpectVecNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public GlFixture {
  protected:
    // With no target the camera draws to the screen. The opaque black background gives tests a
    // known colour, alpha included, for texels that nothing covers.
    Camera* MakeCamera(Vector3 pos, Vector3 euler, std::shared_ptr<RenderTexture> target = nullptr) {
        auto* o = ctx.scene().CreateObject("Cam");
        o->transform().SetPosition(pos);
        o->transform().SetEulerAngles(euler);
        auto* c = o->AddComponent<Camera>();
        c->targetTexture = std::move(target);
        c->backgroundColor = Color(0, 0, 0, 1);
        return c;
    }
    // Each cube gets a material of its own, so recolouring one leaves the others as they are. No
    // light is added: the tests compare the unlit shader's output directly with the colour set
    // here.
    MeshRenderer* MakeCube(Vector3 pos, Color color, int layer = 0) {
        auto* o = ctx.scene().CreateObject("Cube");
        o->SetLayer(layer);
        o->transform().SetPosition(pos);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Primitive("cube");
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Color"));
        m->SetColor(color);
        r->sharedMaterials = {m};
        return r;
    }
};
}  // namespace

TEST_F(CameraTest, PerspectiveRoundTripBetweenWorldAndScreen) {
    ctx.screen.SetResolution(200, 100, false);
    auto* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam->fieldOfView = 90;
    // Straight ahead is the centre; z is the distance along the view.
    ExpectVecNear(cam->WorldToScreenPoint({0, 0, 0}), {100, 50, 10});
    // With a 90 degree vertical view, y = distance reaches the top edge; the aspect widens x.
    ExpectVecNear(cam->WorldToScreenPoint({0, 10, 0}), {100, 100, 10});
    // The aspect 200 / 100 = 2 makes the half-width 20 at distance 10, so x = 20 lands on the
    // right edge, pixel 200.
    ExpectVecNear(cam->WorldToScreenPoint({20, 0, 0}), {200, 50, 10});
    ExpectVecNear(cam->ScreenToWorldPoint({200, 100, 10}), {20, 10, 0});
    ExpectVecNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint({3, -2, 5})), {3, -2, 5});
    // Pixel (150, 75) is halfway from the centre to the right and top edges, hence half of 20 and
    // half of 10 on the plane z = 0. Solving for that plane from the ray's own origin keeps the
    // check independent of where along the view the ray starts.
    Ray ray = cam->ScreenPointToRay({150, 75});
    // The ray passes through the world point under the screen point at every distance.
    Vector3 onPlane = ray.GetPoint(-ray.origin.z / ray.direction.z);
    ExpectVecNear(onPlane, {10, 5, 0});
    EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f);
}

TEST_F(CameraTest, OrthographicLookingDownMapsXToRightAndZToUp) {
    auto target = std::make_shared<RenderTexture>(64, 64, 0, RenderTextureFormat::ARGBHalf);
    auto* cam = MakeCamera({2, 20, 3}, {90, 0, 0}, target);
    cam->orthographic = true;
    // Half-height 8 means 16 units over 64 texels, 4 texels per unit. World (10, 0, 11) is 8 units
    // right of and 8 above the camera's (2, 3), so both coordinates are 32 + 8 * 4 = 64, the top
    // right corner.
    cam->orthographicSize = 8;
    ExpectVecNear(cam->WorldToScreenPoint({2, 0, 3}), {32, 32, 20});
    ExpectVecNear(cam->WorldToScreenPoint({10, 0, 11}), {64, 64, 20});
    ExpectVecNear(cam->WorldToScreenPoint({-6, 0, -5}), {0, 0, 20});
    // Screen (48, 16) is 16 texels right of and 16 below the centre, 4 units each way: x = 2 + 4 =
    // 6 and z = 3 - 4 = -1. The ray falls straight down, so its origin's height is also its
    // distance to y = 0.
    Ray ray = cam->ScreenPointToRay({48, 16});
    ExpectVecNear(ray.direction, {0, -1, 0});
    ExpectVecNear(ray.GetPoint(ray.origin.y), {6, 0, -1});
}

TEST_F(CameraTest, KeptMatricesFollowEveryChangeOfWhatTheyAreMadeFrom) {
    ctx.screen.SetResolution(300, 200, false);
    SceneObject* rig = ctx.scene().CreateObject("Rig");
    rig->transform().SetLocalPosition({1, 2, 3});
    rig->transform().SetLocalEulerAngles({0, 30, 0});
    auto* cam = MakeCamera({0, 5, -4}, {35, 10, 0});
    cam->transform().SetParent(&rig->transform(), false);
    // The matrices as they are made from the current values, bit for bit.
    auto expectFresh = [&] {
        const Transform& t = cam->transform();
        // The z flip turns the camera's forward +z into the -z that OpenGL view space looks along.
        // The comparison below is bitwise, so the arithmetic here must keep the same order as the
        // camera's; an algebraically equal form could differ in the last bit.
        Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) *
                         Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
        float a = cam->aspect();
        Matrix4x4 projection =
            cam->orthographic
                ? Matrix4x4::Ortho(-cam->orthographicSize * a, cam->orthographicSize * a,
                                   -cam->orthographicSize, cam->orthographicSize, cam->nearClipPlane,
                                   cam->farClipPlane)
                : Matrix4x4::Perspective(cam->fieldOfView, a, cam->nearClipPlane, cam->farClipPlane);
        Matrix4x4 gotView = cam->worldToCameraMatrix(), gotProjection = cam->projectionMatrix();
        EXPECT_EQ(std::memcmp(&gotView, &view, sizeof view), 0);
        EXPECT_EQ(std::memcmp(&gotProjection, &projection, sizeof projection), 0);
    };
    auto target = std::make_shared<RenderTexture>(64, 32, 0, RenderTextureFormat::ARGBHalf);
    // The changes add up, so their order matters: the screen size changes while the aspect still
    // comes from the screen, before the target (64 / 32 = 2) and then the fixed aspect take over,
    // and the orthographic size changes while the projection is orthographic.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"camera moves",
         [&] {
             cam->transform().SetLocalPosition({0.5f, 4, -6});
         }},
        {"camera turns",
         [&] {
             cam->transform().Rotate({0, 7, 0});
         }},
        {"its parent moves",
         [&] {
             rig->transform().SetPosition({-3, 0, 9});
         }},
        {"field of view", [&] { cam->fieldOfView = 45; }},
        {"near and far planes", [&] { cam->nearClipPlane = 0.5f, cam->farClipPlane = 80; }},
        {"screen size", [&] { ctx.screen.SetResolution(200, 300, false); }},
        {"a target texture", [&] { cam->targetTexture = target; }},
        {"a fixed aspect", [&] { cam->fixedAspect = 1.75f; }},
        {"orthographic", [&] { cam->orthographic = true; }},
        {"orthographic size", [&] { cam->orthographicSize = 12; }},
        {"perspective again", [&] { cam->orthographic = false; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Without this first check the camera might hold no matrices yet, and the check after the
        // change could pass even if a change failed to drop a stale one.
        expectFresh();  // keeps both matrices
        change();
        expectFresh();
    }
}

TEST_F(CameraTest, MeshShowsInTheTargetWhereTheCameraSeesIt) {
    auto target = std::make_shared<RenderTexture>(64, 64, 24, RenderTextureFormat::ARGB32);
    auto* cam = MakeCamera({0, 0, -5}, {0, 0, 0}, target);
    cam->fieldOfView = 60;
    MakeCube({1, 0, 0}, Color::red());  // right of centre
    loop.RunFrame(1.0f / 60);
    Vector3 centre = cam->WorldToScreenPoint({1, 0, 0});
    auto px = ReadBack(*target);
    auto at = [&](float x, float y) { return px[static_cast<size_t>(int(y) * 64 + int(x))]; };
    EXPECT_TRUE(Near(at(centre.x, centre.y), Color::red())) << at(centre.x, centre.y);
    EXPECT_TRUE(Near(at(10, 32), Color(0, 0, 0, 1)));  // left of centre: background
    EXPECT_TRUE(Near(at(centre.x, 60), Color(0, 0, 0, 1)));
    EXPECT_EQ(Ctx().render().camerasDrawnLastFrame(), 1);
}

TEST_F(CameraTest, CullingMaskHidesOtherLayersAndNearerOpaqueWins) {
    auto target = std::make_shared<RenderTexture>(32, 32, 24, RenderTextureFormat::ARGB32);
    auto* cam = MakeCamera({0, 0, -5}, {0, 0, 0}, target);
    // The mask holds one bit per layer, so 1 << 8 lets only layer 8 through. The red cube is
    // nearer, at distance 5 against 7, and would hide the green one if it were drawn; with all
    // bits set it does.
    cam->cullingMask = 1 << 8;
    MakeCube({0, 0, 0}, Color::red(), 0);    // layer Default: culled
    MakeCube({0, 0, 2}, Color::green(), 8);  // behind, seen
    loop.RunFrame(1.0f / 60);
    EXPECT_TRUE(Near(ReadBack(*target)[16 * 32 + 16], Color::green()));
    cam->cullingMask = ~0;
    loop.RunFrame(1.0f / 60);
    EXPECT_TRUE(Near(ReadBack(*target)[16 * 32 + 16], Color::red()));
}

TEST_F(CameraTest, ScreenDrawOffSkipsScreenCamerasButNotTargets) {
    ctx.screen.SetResolution(32, 32, false);
    auto target = std::make_shared<RenderTexture>(8, 8, 0, RenderTextureFormat::ARGB32);
    auto* toTarget = MakeCamera({0, 0, -5}, {0, 0, 0}, target);
    toTarget->backgroundColor = Color::blue();
    auto* toScreen = MakeCamera({0, 0, -5}, {0, 0, 0});
    toScreen->backgroundColor = Color::red();
    Ctx().render().SetScreenDrawEnabled(false);
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(Ctx().render().camerasDrawnLastFrame(), 1);
    EXPECT_TRUE(Near(ReadBack(*target)[0], Color::blue()));
    Ctx().render().SetScreenDrawEnabled(true);
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(Ctx().render().camerasDrawnLastFrame(), 2);

    // With screen drawing off again the screen is not even cleared: it keeps the last image.
    auto screenPixel = [&] {
        unsigned char px[4] = {};
        // This binds the screen framebuffer with a direct GL call, so the active target is bound
        // again after the read to keep GL in step with RenderTexture::active().
        glBindFramebuffer(GL_FRAMEBUFFER, Ctx().device().screenFramebuffer());
        glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        RenderTexture::Bind(RenderTexture::active());
        return Color(px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f);
    };
    EXPECT_TRUE(Near(screenPixel(), Color::red())) << screenPixel();
    toScreen->backgroundColor = Color::green();
    Ctx().render().SetScreenDrawEnabled(false);
    loop.RunFrame(1.0f / 60);
    EXPECT_TRUE(Near(screenPixel(), Color::red())) << screenPixel();
}

// The screen's own clear is left out only where the first camera to draw onto the screen
// clears all of it anyway; otherwise what the last frame left must not show through.
TEST_F(CameraTest, TheScreenIsClearedUnlessItsFirstCameraClearsAllOfIt) {
    struct Case {
        const char* what;
        Camera::ClearFlags flags;
        bool limited;
        Color expected;  // at the centre, outside any region
    };
    const Case cases[] = {
        {"a camera that clears to its colour", Camera::ClearFlags::SolidColor, false, Color::green()},
        {"a camera that clears only depth", Camera::ClearFlags::Depth, false, Color::black()},
        {"a camera that clears nothing", Camera::ClearFlags::Nothing, false, Color::black()},
        {"a camera limited to a corner", Camera::ClearFlags::SolidColor, true, Color::black()},
    };
    ctx.screen.SetResolution(32, 32, false);
    // A camera with a target texture draws first and clears all of its own target: it does not
    // stand in for the screen's clear.
    auto target = std::make_shared<RenderTexture>(8, 8, 0, RenderTextureFormat::ARGB32);
    auto* first = MakeCamera({0, 0, -5}, {0, 0, 0}, target);
    first->depth = -1;
    auto* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    auto screenPixel = [&] {
        unsigned char px[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, Ctx().device().screenFramebuffer());
        glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        RenderTexture::Bind(RenderTexture::active());
        return Color(px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first fills the screen with red. In the second frame green at the centre means
        // the camera's clear reached it, black means the screen's own clear did, and red would be
        // the last frame showing through.
        cam->clearFlags = Camera::ClearFlags::SolidColor;
        cam->limitToRegions = false;
        cam->backgroundColor = Color::red();
        loop.RunFrame(1.0f / 60);
        ASSERT_TRUE(Near(screenPixel(), Color::red())) << screenPixel();
        cam->clearFlags = c.flags;
        cam->limitToRegions = c.limited;
        // A quarter of 32 is 8, so the region covers pixels 0 to 7 and leaves the sampled pixel
        // (16, 16) outside. It is set in every case, and without limitToRegions it must have no
        // effect.
        cam->regions = {Rect(0, 0, 0.25f, 0.25f)};
        cam->backgroundColor = Color::green();
        loop.RunFrame(1.0f / 60);
        EXPECT_TRUE(Near(screenPixel(), c.expected)) << screenPixel();
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    auto* a = MakeCamera({}, {});
    auto* b = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), nullptr);
    // Tagging runs in the reverse of creation order and a still wins, so the order of tagging does
    // not decide. Disabling the component and deactivating the object each take a camera out of
    // the choice, though its tag stays.
    b->sceneObject().SetTag("MainCamera");
    a->sceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenshotIsAPngOfTheScreenSize) {
    ctx.screen.SetResolution(120, 80, false);
    auto* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->backgroundColor = Color(0, 1, 0, 1);
    loop.RunFrame(1.0f / 60);
    const support::TempFolder dir("render-screenshot");
    std::string path = dir.File("screenshot.png");
    ASSERT_TRUE(Ctx().render().SaveScreenshot(path));
    int w = 0, h = 0, n = 0;
    // The 4 asks stb_image for RGBA whatever the file holds, while n receives the file's own
    // channel count. The first four bytes are then the top left pixel.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr) << "not a readable PNG";
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 80);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[1], 255);
    EXPECT_EQ(data[3], 255);
    stbi_image_free(data);
    EXPECT_FALSE(Ctx().render().SaveScreenshot("/nonexistent-dir/x.png"));
}

// A pass limited to regions clears and draws only those: a renderer inside their bounds but
// outside every region is not drawn at all (its texels keep the old image, even where its
// new draw would differ), one reaching a region is drawn.
TEST_F(CameraTest, LimitedPassLeavesRenderersOutsideEveryRegionUndrawn) {
    auto target = std::make_shared<RenderTexture>(64, 64, 0, RenderTextureFormat::ARGB32);
    auto* cam = MakeCamera({0, 10, 0}, {90, 0, 0}, target);
    cam->orthographic = true;
    cam->orthographicSize = 8;
    cam->backgroundColor = Color(0, 0, 0, 0);
    // At 4 texels per unit the middle cube's centre lands on texel (32, 32), outside both regions
    // used below, and the corner cube's on (8, 8), inside the first.
    MeshRenderer* middle = MakeCube({0, 0, 0}, Color::red());
    MeshRenderer* corner = MakeCube({-6, 0, -6}, Color::red());
    loop.RunFrames(1);
    const auto before = ReadBack(*target);
    auto at = [&](const std::vector<Color>& px, Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return px[static_cast<size_t>(s.y) * 64 + static_cast<size_t>(s.x)];
    };
    ASSERT_TRUE(Near(at(before, {0, 0, 0}), Color::red()));

    middle->sharedMaterials[0]->SetColor(Color::green());
    corner->sharedMaterials[0]->SetColor(Color::blue());
    cam->limitToRegions = true;
    // Bottom-left and top-right corners: their bounds hold the middle cube, no region does.
    cam->regions = {Rect(0, 0, 0.25f, 0.25f), Rect(0.75f, 0.75f, 0.25f, 0.25f)};
    loop.RunFrames(1);
    const auto after = ReadBack(*target);
    EXPECT_TRUE(Near(at(after, {0, 0, 0}), Color::red())) << "the middle cube was drawn again";
    EXPECT_TRUE(Near(at(after, {-6, 0, -6}), Color::blue()));
    for (size_t i = 0; i < after.size(); ++i) {
        const int x = static_cast<int>(i % 64), y = static_cast<int>(i / 64);
        // The regions in texels: 0.25 * 64 = 16 and 0.75 * 64 = 48. Texels outside them must be
        // exactly equal, not merely near, since the limited pass may not write them.
        const bool inRegion = (x < 16 && y < 16) || (x >= 48 && y >= 48);
        if (!inRegion) {
            ASSERT_EQ(after[i], before[i]) << "texel " << x << ", " << y << " outside the regions";
        }
    }
}
