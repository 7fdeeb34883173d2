// A whole painting pass on the real GL device: a ball races over a small arena with the game's
// brush template, the paint camera accumulates what its brush leaves, the ground shows it, and
// a screenshot of the arena is written.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "game/painting/BrushManipulator.h"
#include "game/painting/PaintCamera.h"
#include "game/painting/PaintableGround.h"

using namespace engine;

namespace {

constexpr int kPaintLayer = 8;
constexpr float kHalf = 10;  // the arena is 20 x 20 around the origin

// Moves the ball along a scripted path and drives the painting as the play loop does:
// capture first, then the brushes follow their targets.
struct ArenaDriver : Component {
    PaintCamera* paint = nullptr;
    BrushManipulator* brushes = nullptr;
    Transform* ball = nullptr;
    std::function<Vector3(float)> path;
    float t = 0;
    void Update() override {
        t += Ctx().time.deltaTime;
        ball->SetPosition(path(t));
        paint->Capture();
        brushes->ManualUpdate();
    }
};

struct PaintArenaTest : ::testing::Test {
    std::unique_ptr<Backend> backend = Backend::CreateHeadless(480, 480);
    EngineContext ctx{7};
    FrameLoop loop{ctx};
    Camera* paintCam = nullptr;
    PaintCamera* paint = nullptr;
    MeshRenderer* groundRenderer = nullptr;
    std::unique_ptr<BrushManipulator> brushes;
    Transform* ball = nullptr;
    ArenaDriver* driver = nullptr;
    Camera* mainCam = nullptr;

    void SetUp() override {
        ASSERT_TRUE(backend && backend->Install(ctx)) << "no headless GL device";
        ctx.log.SetMuted(true);
        Scene& scene = ctx.scene();

        SceneObject* pc = scene.CreateObject("PaintCamera");
        pc->transform().SetPosition(Vector3(0, 20, 0));
        pc->transform().SetEulerAngles(Vector3(90, 0, 0));
        paintCam = pc->AddComponent<Camera>();
        paintCam->orthographic = true;
        paintCam->orthographicSize = kHalf;
        paintCam->backgroundColor = Color(0, 0, 0, 0);
        paintCam->cullingMask = 1 << kPaintLayer;
        paintCam->depth = -10;
        paint = pc->AddComponent<PaintCamera>();
        paint->_camera.Set(paintCam);
        paint->Initialize();
        paint->Clear();

        SceneObject* mc = scene.CreateObject("Main Camera");
        mc->SetTag("MainCamera");
        mc->transform().SetPosition(Vector3(0, 17, -15));
        mc->transform().LookAt(Vector3(0, 0, -1));
        mainCam = mc->AddComponent<Camera>();
        mainCam->fieldOfView = 55;
        mainCam->backgroundColor = Color(0.15f, 0.17f, 0.22f, 1);
        mainCam->cullingMask = ~(1 << kPaintLayer);

        std::string error;
        auto groundMaterial = ctx.resources().LoadAsset<Material>("Materials/Ground", &error);
        ASSERT_TRUE(groundMaterial) << error;
        SceneObject* g = scene.CreateObject("Ground");
        g->SetLayer(9);
        g->transform().SetLocalScale(Vector3(2, 1, 2));
        groundRenderer = g->AddComponent<MeshRenderer>();
        groundRenderer->mesh = Mesh::Primitive("plane");
        groundRenderer->sharedMaterials = {groundMaterial};
        auto* ground = g->AddComponent<PaintableGround>();
        ground->_renderer.Set(groundRenderer);
        ground->Initialize(paint->texture());
        // The ground maps the paint texture onto the part of the plane that the paint camera sees.
        ground->material()->SetVector("_PaintRect", Vector4(-kHalf, -kHalf, 2 * kHalf, 2 * kHalf));

        SceneObject* b = scene.CreateObject("Ball");
        b->transform().SetLocalScale(Vector3(0.8f, 0.8f, 0.8f));
        auto* ballRenderer = b->AddComponent<MeshRenderer>();
        ballRenderer->mesh = Mesh::Primitive("sphere");
        auto ballMaterial = std::make_shared<Material>(Shader::Find("Lit/Color"));
        ballMaterial->SetColor(Color(0.95f, 0.25f, 0.3f, 1));
        ballRenderer->sharedMaterials = {ballMaterial};
        ball = &b->transform();

        auto* brushTemplate = ctx.resources().Load<BrushView>("Templates/Brush", &error);
        ASSERT_TRUE(brushTemplate) << error;
        SceneObject* fxRoot = scene.CreateObject("Fx");
        brushes = std::make_unique<BrushManipulator>(&fxRoot->transform(), brushTemplate);

        driver = scene.CreateObject("Driver")->AddComponent<ArenaDriver>();
        driver->paint = paint;
        driver->brushes = brushes.get();
        driver->ball = ball;
    }
    void TearDown() override { ctx.Shutdown(); }

    std::vector<Color> ReadAccumulated() {
        RenderTexture& rt = *paint->texture();
        Texture2D tex(rt.width(), rt.height());
        RenderTexture* previous = RenderTexture::active();
        RenderTexture::SetActive(&rt);
        tex.ReadPixels(Rect(0, 0, 1024, 1024), 0, 0);
        RenderTexture::SetActive(previous);
        return tex.GetPixels();
    }
    Color At(const std::vector<Color>& pixels, Vector3 world) const {
        Vector3 v = paintCam->WorldToViewportPoint(world);
        int x = std::clamp(static_cast<int>(v.x * 1024), 0, 1023),
            y = std::clamp(static_cast<int>(v.y * 1024), 0, 1023);
        return pixels[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
    }
};

bool Near(Color a, Color b, float eps) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps;
}

}  // namespace

TEST_F(PaintArenaTest, FastBallLeavesAContinuousTrailThatTheGroundShows) {
    const Color red(0.95f, 0.25f, 0.3f, 1);
    // A straight dash at 36 units per second (0.6 a frame, more than the brush's width), then a
    // slower loop.
    driver->path = [](float t) {
        const float dash = 12.0f / 36.0f;
        if (t < dash) return Vector3(-8 + 36 * t, 0.5f, -6);
        float a = (t - dash) * 2.5f;
        return Vector3(4 + 4 * std::sin(a), 0.5f, -2 - 4 * std::cos(a));
    };
    ball->SetPosition(driver->path(0));
    brushes->GenerateBrush(ball, red, 1);
    loop.RunSeconds(2.5f);

    auto pixels = ReadAccumulated();
    if (const char* dump = std::getenv("PA_DUMP_PAINT")) {
        std::vector<unsigned char> bytes;
        for (int y = 1023; y >= 0; --y)
            for (int x = 0; x < 1024; ++x) {
                const Color& c = pixels[static_cast<size_t>(y) * 1024 + x];
                for (float v : {c.r, c.g, c.b, c.a}) bytes.push_back(static_cast<unsigned char>(v * 255));
            }
        stbi_write_png(dump, 1024, 1024, 4, bytes.data(), 1024 * 4);
    }
    int gaps = 0;
    for (float x = -7.5f; x <= 4.0f; x += 0.05f) {
        Color c = At(pixels, Vector3(x, 0, -6));
        if (c.a < 0.9f || !Near(c, red, 0.1f)) ++gaps;
    }
    EXPECT_EQ(gaps, 0) << "texels along the dash that the trail missed";
    EXPECT_EQ(At(pixels, Vector3(-6, 0, 6)), Color(0, 0, 0, 0));      // far from every path
    EXPECT_EQ(At(pixels, Vector3(-4, 0, -4.5f)), Color(0, 0, 0, 0));  // beside the dash

    // The arena as the player sees it: the painted ground under the dash shows the brush colour.
    const std::string shot = ::testing::TempDir() + "paint_arena.png";
    ASSERT_TRUE(Ctx().render().SaveScreenshot(shot));
    std::printf("arena screenshot: %s\n", shot.c_str());
    Texture2D screen(480, 480);
    RenderTexture::SetActive(nullptr);
    screen.ReadPixels(Rect(0, 0, 480, 480), 0, 0);
    Vector3 s = mainCam->WorldToScreenPoint(Vector3(-4, 0, -6));
    Color onTrail = screen.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    Vector3 u = mainCam->WorldToScreenPoint(Vector3(-4, 0, 5));
    Color offTrail = screen.GetPixel(static_cast<int>(u.x), static_cast<int>(u.y));
    EXPECT_TRUE(Near(onTrail, red, 0.15f)) << onTrail;
    EXPECT_TRUE(Near(offTrail, Color(0.86f, 0.88f, 0.9f, 1), 0.15f)) << offTrail;
}

// However far a ball rolls in one frame, its band of paint has no gaps, across the band's
// width as well as along its middle (marks placed frame by frame would leave beads there).
TEST_F(PaintArenaTest, TrailIsOneUnbrokenBandAtEverySpeed) {
    const Color red(0.95f, 0.25f, 0.3f, 1);
    for (float speed : {20.0f, 60.0f, 150.0f}) {  // a third, one and two and a half units a frame
        SCOPED_TRACE(speed);
        driver->path = [speed](float t) { return Vector3(std::min(-8 + speed * t, 8.0f), 0.5f, -6); };
        brushes->Dispose();
        loop.RunFrames(1);
        paint->Clear();
        driver->t = 0;
        ball->SetPosition(driver->path(0));
        brushes->GenerateBrush(ball, red, 1);
        loop.RunSeconds(16.0f / speed + 0.2f);

        auto pixels = ReadAccumulated();
        int gaps = 0;
        for (float dz : {-0.35f, 0.0f, 0.35f})  // the mark is 0.95 wide
            for (float x = -7.5f; x <= 7.5f; x += 0.05f) {
                Color c = At(pixels, Vector3(x, 0, -6 + dz));
                if (c.a < 0.9f || !Near(c, red, 0.1f)) ++gaps;
            }
        EXPECT_EQ(gaps, 0) << "texels of the band that the trail missed";
        EXPECT_EQ(At(pixels, Vector3(0, 0, -7)), Color(0, 0, 0, 0));  // beside the band
        EXPECT_EQ(At(pixels, Vector3(0, 0, -5)), Color(0, 0, 0, 0));
    }
}
