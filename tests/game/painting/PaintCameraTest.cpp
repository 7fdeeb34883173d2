/*
 * Drives a paint camera on a headless GL device and checks its two textures by reading them back.
 * A test places marks on the paint layer, runs a frame so that the camera renders them into the
 * brush texture, then calls Capture to lay that texture over the accumulated paint. That order
 * matters: a mark moved or recoloured after the frame is not yet in what Capture sees. The later
 * tests play one scripted scene twice, once with the camera's shortcuts and once with full work,
 * and expect identical textures after each frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "game/painting/PaintCamera.h"
#include "game/painting/PaintableGround.h"

using namespace engine;

namespace {

// Serves as a layer number on the marks and as a bit in the camera's mask, 1 << 8 = 256, so the
// two uses have to change together.
constexpr int kPaintLayer = 8;

// The real GL device headless: a paint camera looking straight down on a 20 x 20 arena and
// flat marks on the Paint layer under it.
struct PaintCameraTest : ::testing::Test {
    // Members are destroyed in reverse order, so the loop goes before the context it refers to,
    // and the context before the backend installed into it. Keep this declaration order.
    std::unique_ptr<Backend> backend = Backend::CreateHeadless(64, 64);
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    Camera* camera = nullptr;
    PaintCamera* paint = nullptr;

    // A fatal gtest assertion cannot be used in a constructor, so a failed install just returns
    // and leaves paint null, which SetUp then turns into a test failure.
    PaintCameraTest() {
        if (!backend || !backend->Install(ctx)) return;
        SceneObject* cam = ctx.scene().CreateObject("PaintCamera");
        cam->transform().SetPosition(Vector3(0, 10, 0));
        cam->transform().SetEulerAngles(Vector3(90, 0, 0));
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 10;
        camera->clearFlags = Camera::ClearFlags::SolidColor;
        // Transparent black marks the texels without a brush; one test below swaps in an opaque
        // background and gets the whole view painted.
        camera->backgroundColor = Color(0, 0, 0, 0);
        camera->cullingMask = 1 << kPaintLayer;
        camera->depth = -10;
        paint = cam->AddComponent<PaintCamera>();
        // The camera reference has to be set before Initialize, which is expected to leave the
        // camera drawing into the brush texture.
        paint->_camera.Set(camera);
        paint->Initialize();
    }
    void SetUp() override { ASSERT_TRUE(paint) << "no headless GL device"; }

    // Places a thin box, `size` units wide in x and z and centred on `at`. Each mark gets a
    // material of its own, so a test can recolour one through sharedMaterials[0] without touching
    // the others.
    MeshRenderer* Mark(Vector3 at, Color color, float size = 2) {
        SceneObject* o = ctx.scene().CreateObject("Mark");
        o->SetLayer(kPaintLayer);
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(Vector3(size, 0.1f, size));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Primitive("cube");
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Color"));
        m->SetColor(color);
        r->sharedMaterials = {m};
        return r;
    }
    // The accumulated texture read back (8 bits per channel), bottom row first.
    std::vector<Color> ReadAccumulated() { return Read(*paint->texture()); }
    // ReadPixels takes its data from the active render target, so the target is switched for the
    // read and then put back; otherwise later drawing or reading could go to the wrong texture.
    static std::vector<Color> Read(RenderTexture& rt) {
        Texture2D tex(rt.width(), rt.height());
        RenderTexture* previous = RenderTexture::active();
        RenderTexture::SetActive(&rt);
        tex.ReadPixels(Rect(0, 0, static_cast<float>(rt.width()), static_cast<float>(rt.height())), 0, 0);
        RenderTexture::SetActive(previous);
        return tex.GetPixels();
    }
    // The accumulated texel under a point of the arena.
    Color At(const std::vector<Color>& pixels, Vector3 world) const {
        // Screen coordinates are pixels of the 512-wide brush texture, and doubling them gives
        // texels of the 1024-wide paint. For x = 2 in the 20-unit view, (2 + 10) / 20 * 512 =
        // 307.2, which becomes texel 614. Nothing is clamped, so the point must lie inside the
        // view.
        Vector3 s = camera->WorldToScreenPoint(world);
        int x = static_cast<int>(s.x * 2), y = static_cast<int>(s.y * 2);
        return pixels[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
    }
};

// The read-back has 8 bits per channel, so two steps of 1/255 are allowed for rounding in blending
// and conversion.
void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 2.0f / 255);
    EXPECT_NEAR(actual.g, expected.g, 2.0f / 255);
    EXPECT_NEAR(actual.b, expected.b, 2.0f / 255);
    EXPECT_NEAR(actual.a, expected.a, 2.0f / 255);
}

// Compares exactly with zero after the 8-bit read-back, so a residue too small for 8 bits passes
// as transparent. An empty list counts as transparent too.
bool AllTransparent(const std::vector<Color>& pixels) {
    for (const Color& c : pixels)
        if (c.r != 0 || c.g != 0 || c.b != 0 || c.a != 0) return false;
    return true;
}

}  // namespace

// The paint is twice as wide as the brush texture, which is where the factor 2 in At comes from; a
// change of either size has to be carried over there.
TEST_F(PaintCameraTest, TexturesHaveTheirSizesAndFormatAndTheCameraDrawsIntoTheBrushTexture) {
    ASSERT_TRUE(paint->texture());
    EXPECT_EQ(paint->texture()->width(), 1024);
    EXPECT_EQ(paint->texture()->height(), 1024);
    EXPECT_EQ(paint->texture()->format(), RenderTextureFormat::ARGBHalf);
    EXPECT_EQ(paint->texture()->depthBits(), 0);
    ASSERT_TRUE(paint->brushTexture());
    EXPECT_EQ(paint->brushTexture()->width(), 512);
    EXPECT_EQ(paint->brushTexture()->format(), RenderTextureFormat::ARGBHalf);
    EXPECT_EQ(camera->targetTexture, paint->brushTexture());
}

TEST_F(PaintCameraTest, ClearLeavesEveryTexelTransparentBlack) {
    Mark(Vector3(0, 0, 0), Color::red());
    loop.RunFrames(1);
    paint->Capture();
    // Makes sure there is paint to remove, since Clear would otherwise pass on textures that were
    // blank from the start.
    ASSERT_FALSE(AllTransparent(ReadAccumulated()));
    paint->Clear();
    EXPECT_TRUE(AllTransparent(ReadAccumulated()));
    EXPECT_TRUE(AllTransparent(Read(*paint->brushTexture())));
}

TEST_F(PaintCameraTest, OpaqueMarkOfBOverAReadsBAndUnpaintedTexelsStayClear) {
    paint->Clear();
    MeshRenderer* mark = Mark(Vector3(2, 0, -3), Color::red());
    loop.RunFrames(1);
    paint->Capture();
    auto pixels = ReadAccumulated();
    ExpectColor(At(pixels, Vector3(2, 0, -3)), Color::red());
    ExpectColor(At(pixels, Vector3(-6, 0, 6)), Color::clear());

    mark->sharedMaterials[0]->SetColor(Color::blue());
    // The red mark spans x from 1 to 3 and the blue one from 2 to 4. So 2.5 lies in the overlap
    // and must turn blue, 1.3 is under red alone, and 3.7 under blue alone.
    mark->transform().SetPosition(Vector3(3, 0, -3));  // overlaps the red mark by half
    loop.RunFrames(1);
    paint->Capture();
    pixels = ReadAccumulated();
    ExpectColor(At(pixels, Vector3(2.5f, 0, -3)), Color::blue());
    ExpectColor(At(pixels, Vector3(1.3f, 0, -3)), Color::red());  // earlier paint outside the new mark stays
    ExpectColor(At(pixels, Vector3(3.7f, 0, -3)), Color::blue());
}

TEST_F(PaintCameraTest, CaptureOfATransparentBrushTextureChangesNothing) {
    paint->Clear();
    MeshRenderer* mark = Mark(Vector3(0, 0, 0), Color::green());
    loop.RunFrames(1);
    paint->Capture();
    mark->sceneObject().SetActive(false);
    // The brush texture still holds the mark until the camera renders again, so this frame is
    // needed to empty it before the captures under test.
    loop.RunFrames(1);
    auto before = ReadAccumulated();
    paint->Capture();
    paint->Capture();
    EXPECT_EQ(ReadAccumulated(), before);
}

TEST_F(PaintCameraTest, WithoutCaptureTheAccumulationNeverChangesAndAutoCaptureLaysMarksDown) {
    paint->Clear();
    Mark(Vector3(0, 0, 0), Color::red());
    ASSERT_FALSE(paint->_autoCapture);
    loop.RunFrames(10);
    EXPECT_TRUE(AllTransparent(ReadAccumulated()));
    // Capture is not called by hand from here on, so red in the paint can only come from the
    // camera's own capture during the two frames.
    paint->_autoCapture = true;
    loop.RunFrames(2);
    ExpectColor(At(ReadAccumulated(), Vector3(0, 0, 0)), Color::red());
}

TEST_F(PaintCameraTest, CaptureTouchesOnlyTheRegionOfTheMarks) {
    paint->Clear();
    MeshRenderer* mark = Mark(Vector3(4, 0, 4), Color::red(), 1);
    loop.RunFrames(1);
    paint->Capture();
    Rect region = paint->lastCaptureRegion();
    // The 1 x 1 mark covers 1/400 of the view; the region holds it with a small margin.
    EXPECT_GT(region.width, 0);
    // The region is in viewport units from 0 to 1. The mark alone takes (1/20)² = 0.0025, and the
    // limit of 0.01 equals a square of 2 x 2 units, which leaves about half a unit of margin on
    // each side.
    EXPECT_LT(region.width * region.height, 0.01f);
    Vector3 v = camera->WorldToViewportPoint(Vector3(4, 0, 4));
    EXPECT_TRUE(region.x <= v.x && v.x <= region.x + region.width && region.y <= v.y &&
                v.y <= region.y + region.height);
    // Nothing to lay down: nothing is touched.
    mark->sceneObject().SetActive(false);
    loop.RunFrames(1);
    paint->Capture();
    // A width of zero is how the camera reports that the last capture touched nothing.
    EXPECT_EQ(paint->lastCaptureRegion().width, 0);
}

TEST_F(PaintCameraTest, RegionCaptureGivesTheSameTexelsAsAFullTargetBlend) {
    paint->Clear();
    std::vector<MeshRenderer*> marks{Mark(Vector3(-5, 0, -5), Color::red(), 3),
                                     Mark(Vector3(6, 0, 2), Color::green(), 1.5f)};
    loop.RunFrames(1);
    paint->Capture();
    marks[0]->transform().SetPosition(Vector3(-4, 0, -4));
    marks[0]->sharedMaterials[0]->SetColor(Color(0.2f, 0.3f, 0.9f, 1));
    marks[1]->transform().SetPosition(Vector3(5, 0, 3));
    marks.push_back(Mark(Vector3(0, 0, 8), Color::yellow(), 2));
    loop.RunFrames(1);

    RenderTexture reference(1024, 1024, 0, RenderTextureFormat::ARGBHalf);
    // The copy has to be taken before Capture changes the paint. No frame runs between the two
    // blends, so both start from the same paint and lay down the same brush texture.
    Graphics::Blit(paint->texture().get(), &reference);
    paint->Capture();
    auto overlay = std::make_shared<Material>(Shader::Find("App/Overlay"));
    overlay->SetTexture("_OverlayTex", paint->brushTexture());
    Graphics::Blit(&reference, &reference, *overlay);
    // Shows that the capture really was limited, without which the comparison would prove little.
    // Even one rectangle round the three marks is 11.25 x 14.5 units, about 0.41 of the 400-unit
    // view.
    EXPECT_LT(paint->lastCaptureRegion().width * paint->lastCaptureRegion().height, 0.5f);
    EXPECT_EQ(ReadAccumulated(), Read(reference));
}

namespace {
// Runs after the paint camera's notes each frame and makes the brush camera's pass whole again.
class WholeBrushPass : public Component {
  public:
    Camera* camera = nullptr;
    int limitedPassesUndone = 0;
    void LateUpdate() override {
        // Adds 1 when the pass was limited and 0 when not, so the flag has to be counted before
        // the next line resets it.
        limitedPassesUndone += camera->limitToRegions;
        camera->limitToRegions = false;
    }
};

// Every texel of a float render target, exactly as stored.
std::vector<float> ReadExact(RenderTexture& rt) {
    std::vector<float> px(static_cast<size_t>(rt.width()) * static_cast<size_t>(rt.height()) * 4);
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(&rt);
    glReadPixels(0, 0, rt.width(), rt.height(), GL_RGBA, GL_FLOAT, px.data());
    RenderTexture::SetActive(previous);
    return px;
}
}  // namespace

// The brush camera clears and draws only where last frame's marks were and this frame's will
// be; the brush texture and the paint must come out exactly as with whole passes.
TEST_F(PaintCameraTest, LimitedBrushPassGivesExactlyTheTexturesOfWholePasses) {
    struct Frame {
        std::vector<float> brush, accumulated;
    };
    // Plays the same 14 frames in either mode. It clears the textures first and destroys its marks
    // at the end, so that neither play sees anything of the other's scene.
    auto play = [&](bool whole) {
        paint->Clear();
        std::vector<SceneObject*> made;
        auto mark = [&](Vector3 at, Color c, float size) {
            MeshRenderer* r = Mark(at, c, size);
            made.push_back(&r->sceneObject());
            return r;
        };
        MeshRenderer* runner = mark(Vector3(-8, 0, -8), Color::red(), 1.5f);
        MeshRenderer* grower = mark(Vector3(3, 0, -3), Color::green(), 0.5f);
        MeshRenderer* blinker = mark(Vector3(-2, 0, 6), Color::blue(), 2);
        // Spans x from 8 to 11 while the view ends at 10, which tests a region that has to be cut
        // off at the edge.
        mark(Vector3(9.5f, 0, 0), Color::yellow(), 3);  // half outside the view
        SceneObject* lineObject = ctx.scene().CreateObject("Line");
        lineObject->SetLayer(kPaintLayer);
        made.push_back(lineObject);
        auto* line = lineObject->AddComponent<LineRenderer>();
        line->sharedMaterials = {std::make_shared<Material>(Shader::Find("Unlit/Color"))};
        line->startWidth = line->endWidth = 0.4f;
        WholeBrushPass* undo = nullptr;
        if (whole) {
            undo = camera->sceneObject().AddComponent<WholeBrushPass>();
            undo->camera = camera;
        }
        std::vector<Frame> frames;
        for (int i = 0; i < 14; ++i) {
            const float t = static_cast<float>(i);
            runner->transform().SetPosition(Vector3(-8 + 1.1f * t, 0, -8 + 0.9f * t));
            if (grower) grower->transform().SetLocalScale(Vector3(0.5f + 0.4f * t, 0.1f, 0.5f + 0.4f * t));
            // Visible in frames 0, 1, 5, 6, 10 and 11. In the frame after it vanishes nothing
            // draws there, yet its old place still has to be cleared.
            blinker->sceneObject().SetActive(i % 5 < 2);
            line->SetPositions(
                {Vector3(-6, 0, 2 + 0.3f * t), Vector3(1, 0, -1), Vector3(7, 0, 5 - 0.5f * t)});
            if (i == 9)
                mark(Vector3(-8 + 1.1f * t, 0, -8 + 0.9f * t), Color(0.9f, 0.4f, 1, 1),
                     2);    // over the runner
            // Last drawn in frame 10 at a width of 4.5, so frame 11 must clear the place of an
            // object that no longer exists. Its slot in `made` is nulled so that the clean-up does
            // not destroy it twice.
            if (i == 11) {  // the grower goes
                ctx.scene().DestroyImmediate(made[1]);
                made[1] = nullptr;
                grower = nullptr;
            }
            loop.RunFrames(1);
            paint->Capture();
            frames.push_back({ReadExact(*paint->brushTexture()), ReadExact(*paint->texture())});
        }
        // Both branches guard the comparison: the whole play must have had 14 limited passes to
        // undo, and the other must still be limited at its end. Otherwise the two plays could
        // match just by doing the same work.
        if (undo)
            EXPECT_EQ(undo->limitedPassesUndone, 14) << "the paint camera limited every pass first";
        else
            EXPECT_TRUE(camera->limitToRegions);
        for (SceneObject* o : made)
            if (o) ctx.scene().DestroyImmediate(o);
        return frames;
    };
    // The limited play has to come first, because the component added by the whole play stays on
    // the camera and would undo the limits of any play after it.
    const std::vector<Frame> limited = play(false);
    const std::vector<Frame> whole = play(true);
    ASSERT_EQ(limited.size(), whole.size());
    for (size_t i = 0; i < limited.size(); ++i) {
        EXPECT_TRUE(limited[i].brush == whole[i].brush) << "brush texture after frame " << i;
        EXPECT_TRUE(limited[i].accumulated == whole[i].accumulated) << "paint after frame " << i;
    }
    EXPECT_FALSE(AllTransparent(ReadAccumulated()));
}

TEST_F(PaintCameraTest, ABrushCameraThatDoesNotClearToTransparentIsLaidDownWhole) {
    paint->Clear();
    // With an opaque background each texel of the brush texture carries colour, so a capture
    // limited to the mark would leave the far corner at (-8, 8) unpainted instead of blue.
    camera->backgroundColor = Color(0, 0, 1, 1);
    Mark(Vector3(0, 0, 0), Color::red(), 1);
    loop.RunFrames(1);
    paint->Capture();
    auto pixels = ReadAccumulated();
    ExpectColor(At(pixels, Vector3(-8, 0, 8)), Color::blue());
    ExpectColor(At(pixels, Vector3(0, 0, 0)), Color::red());
}

TEST_F(PaintCameraTest, SecondInitializeKeepsTheTextures) {
    auto accumulated = paint->texture();
    paint->Initialize();
    // Compares the pointers: a replacement texture would lose the paint so far, and a ground
    // already initialized with the old one would not show new paint.
    EXPECT_EQ(paint->texture(), accumulated);
}

TEST_F(PaintCameraTest, DestructionReleasesEverythingItMade) {
    // Weak pointers watch the textures without keeping them alive. The camera's own reference to
    // the brush texture goes too, as the camera sits on the destroyed object; the fixture's
    // `camera` and `paint` pointers must not be used after that.
    std::weak_ptr<RenderTexture> accumulated = paint->texture(), brush = paint->brushTexture();
    ctx.scene().Destroy(&paint->sceneObject());
    loop.RunFrames(1);
    EXPECT_TRUE(accumulated.expired());
    EXPECT_TRUE(brush.expired());
}

TEST_F(PaintCameraTest, GroundTakesItsOwnMaterialMaskedByThePaintAndReleasesIt) {
    // The counters are static, so only differences mean anything. These values are read before
    // `shared` is made, yet one creation is expected: the ground's own copy counts, a material
    // built straight from a shader does not.
    const int created0 = Material::instancesCreated(), released0 = Material::instancesReleased();
    SceneObject* g = ctx.scene().CreateObject("Ground");
    auto* renderer = g->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Primitive("plane");
    auto shared = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    renderer->sharedMaterials = {shared};
    auto* ground = g->AddComponent<PaintableGround>();
    ground->_renderer.Set(renderer);
    ground->Initialize(paint->texture());
    ASSERT_TRUE(ground->material());
    EXPECT_NE(ground->material(), shared);
    EXPECT_EQ(ground->material()->GetTexture("_MaskTex"), paint->texture());
    EXPECT_EQ(Material::instancesCreated() - created0, 1);
    ctx.scene().Destroy(g);
    loop.RunFrames(1);
    EXPECT_EQ(Material::instancesReleased() - released0, 1);
}

// Marks that stand still settle: once the device says a capture of them changes nothing, they
// are neither drawn nor captured again while they stay as they are. Both textures must come
// out exactly as when every mark is drawn and captured each frame (the same scene with every
// material set anew each frame, so that nothing counts as standing still).
TEST_F(PaintCameraTest, SettledMarksLeaveExactlyTheTexturesOfFullWork) {
    // Every bit of every texel, hashed by the standard library's (optimised) byte hash: a loop
    // of our own over the 4 M floats of the paint made this the slowest test under sanitizers.
    std::vector<float> texels;
    // Reduces a texture to one number so that 200 frames can be compared without keeping their
    // texels. The buffer is reused between calls, and the hashes are only compared within this
    // process, as std::hash requires.
    auto hash = [&](RenderTexture& rt) {
        texels.resize(static_cast<size_t>(rt.width()) * static_cast<size_t>(rt.height()) * 4);
        RenderTexture* previous = RenderTexture::active();
        RenderTexture::SetActive(&rt);
        glReadPixels(0, 0, rt.width(), rt.height(), GL_RGBA, GL_FLOAT, texels.data());
        RenderTexture::SetActive(previous);
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(texels.data()), texels.size() * sizeof(float)));
    };
    struct Run {
        std::vector<std::pair<uint64_t, uint64_t>> frames;  // brush, accumulated
        size_t mostSettled = 0;
        float leastCaptured = 1;
    };
    // Plays 200 frames, either letting still marks settle or, with refreshEveryFrame, setting each
    // colour to itself so that the marks count as changed and get the full work.
    auto play = [&](bool refreshEveryFrame) {
        paint->Clear();
        std::vector<MeshRenderer*> marks{
            Mark(Vector3(-6, 0, -6), Color::red(), 2),  // alone
            Mark(Vector3(4, 0, 4), Color::green(), 2),  // a pair that overlaps
            Mark(Vector3(5, 0, 5), Color(0.2f, 0.3f, 0.9f, 1), 2),
            Mark(Vector3(-5, 0, 5), Color(0.4f, 0.5f, 0.6f, 0.5f), 1.5f),  // half transparent
            Mark(Vector3(6, 0, -6), Color::yellow(), 1),                   // recoloured later
        };
        marks[3]->sharedMaterials[0]->SetRenderQueue(3000);  // blended as the game's brushes are
        MeshRenderer* runner = Mark(Vector3(-9, 0, 0), Color(1, 0.5f, 0, 1), 1);
        Run run;
        for (int i = 0; i < 200; ++i) {
            // The runner crosses the lone mark late (after it settled); then two steps whose
            // marks reach the half-transparent one only together (the pass that clears them
            // both reaches it), then it parks.
            Vector3 at(-9, 0, 0);
            // The runner is 1 wide and the lone mark spans x from -7 to -5, so they overlap from
            // frame 154 (x = -7.4) to frame 161 (x = -4.6). The settled mark has to be redrawn
            // there and come back intact.
            if (i >= 150 && i < 178) at = Vector3(-9 + 0.4f * static_cast<float>(i - 150), 0, -6);
            // The half-transparent mark starts at x = -5.75 and z = 4.25. The runner ends at x =
            // -6.5 in frame 180 and at z = 4.05 in frame 181, so neither step touches it. The
            // rectangle round both steps reaches x = -5.6 and z = 5.1 and cuts its corner, so
            // clearing that rectangle means the mark must be drawn again.
            if (i == 180) at = Vector3(-7, 0, 4.6f);
            if (i == 181) at = Vector3(-6.1f, 0, 3.55f);
            runner->transform().SetPosition(at);
            // Changes a still mark by its material alone, far from the runner, so a check of
            // positions only would miss it.
            if (i == 160) marks[4]->sharedMaterials[0]->SetColor(Color::white());
            if (refreshEveryFrame) {
                for (MeshRenderer* m : marks) m->sharedMaterials[0]->SetColor(m->sharedMaterials[0]->color());
                runner->sharedMaterials[0]->SetColor(runner->sharedMaterials[0]->color());
            }
            loop.RunFrames(1);
            paint->Capture();
            run.frames.emplace_back(hash(*paint->brushTexture()), hash(*paint->texture()));
            run.mostSettled = std::max(run.mostSettled, paint->settledRegions());
            if (i > 10) run.leastCaptured = std::min(run.leastCaptured, paint->lastCaptureArea());
        }
        for (MeshRenderer* m : marks) ctx.scene().DestroyImmediate(&m->sceneObject());
        ctx.scene().DestroyImmediate(&runner->sceneObject());
        return run;
    };
    const Run settling = play(false);
    const Run full = play(true);
    // Confirms that the refresh really prevents settling, which makes the full play a valid
    // reference. The next two checks show that the other play did settle and captured less than
    // half the area at its smallest.
    EXPECT_EQ(full.mostSettled, 0u);
    EXPECT_GE(settling.mostSettled, 3u) << "the still marks settled";
    EXPECT_LT(settling.leastCaptured, full.leastCaptured / 2) << "settled marks are not captured";
    ASSERT_EQ(settling.frames.size(), full.frames.size());
    for (size_t i = 0; i < full.frames.size(); ++i) {
        // Paint builds up, so one wrong frame can make later ones differ as well; the lowest frame
        // number reported is the place to start looking.
        EXPECT_EQ(settling.frames[i].first, full.frames[i].first) << "brush texture after frame " << i;
        EXPECT_EQ(settling.frames[i].second, full.frames[i].second) << "paint after frame " << i;
    }
}
