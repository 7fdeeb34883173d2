#include <functional>
#include <vector>

#include "GlFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
class RenderersTest : public GlFixture {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        target = std::make_shared<RenderTexture>(64, 64, 24, RenderTextureFormat::ARGB32);
        auto* o = ctx.scene().CreateObject("Cam");
        o->transform().SetPosition({0, 0, -10});
        cam = o->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5;  // the target spans -5..5 in x and y
        cam->targetTexture = target;
        cam->backgroundColor = Color(0, 0, 0, 0);
    }
    Color Pixel(float worldX, float worldY) {
        Vector3 s = cam->WorldToScreenPoint({worldX, worldY, 0});
        return ReadBack(*target)[static_cast<size_t>(int(s.y) * 64 + int(s.x))];
    }
    int CountLit() {
        int n = 0;
        for (auto& c : ReadBack(*target)) n += c.a > 0.1f;
        return n;
    }
    std::shared_ptr<RenderTexture> target;
    Camera* cam = nullptr;
};
}  // namespace

TEST_F(RenderersTest, LineShowsItsVertexColoursAlongItsLength) {
    auto* o = ctx.scene().CreateObject("Line");
    auto* line = o->AddComponent<LineRenderer>();
    line->sharedMaterials = {std::make_shared<Material>(Shader::Find("Unlit/Color"))};
    line->startColor = Color::red();
    line->endColor = Color::blue();
    line->startWidth = line->endWidth = 1;
    line->SetPositionCount(2);
    line->SetPosition(0, {-4, 0, 0});
    line->SetPosition(1, {4, 0, 0});
    loop.RunFrame(1.0f / 60);
    Color left = Pixel(-3.8f, 0), right = Pixel(3.8f, 0);
    EXPECT_GT(left.r, 0.85f);
    EXPECT_LT(left.b, 0.15f);
    EXPECT_GT(right.b, 0.85f);
    EXPECT_EQ(Pixel(0, 2).a, 0);  // off the line
    EXPECT_EQ(line->positionCount(), 2);
    // A loop of three points closes the triangle: its third side shows too.
    line->loop = true;
    line->SetPositionCount(3);
    line->SetPosition(2, {0, 4, 0});
    loop.RunFrame(1.0f / 60);
    EXPECT_GT(Pixel(-2, 2).a, 0.5f);
}

TEST_F(RenderersTest, WorldTextDrawsGlyphsIncludingSymbols) {
    auto* o = ctx.scene().CreateObject("Label");
    auto* text = o->AddComponent<WorldText>();
    text->text = "×";
    text->fontSize = 40;  // an em of 4 world units
    text->color = Color::white();
    loop.RunFrame(1.0f / 60);
    int cross = CountLit();
    EXPECT_GT(cross, 20);
    EXPECT_GT(text->size().x, 1.0f);
    // The centre of the cross is inked, its corners' midpoints are not.
    EXPECT_GT(Pixel(0, 0).a, 0.5f);
    text->text = "÷★";
    loop.RunFrame(1.0f / 60);
    EXPECT_GT(CountLit(), cross);
    text->text = "";
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(CountLit(), 0);
}

TEST_F(RenderersTest, ParticlesDrawAsRoundPremultipliedMarks) {
    auto* o = ctx.scene().CreateObject("Fx");
    auto* ps = o->AddComponent<ParticleSystem>();
    o->AddComponent<ParticleSystemRenderer>();
    ps->emission.rateOverTime = 0;
    ps->shape.kind = ParticleSystem::ShapeModule::Kind::Point;
    ps->main.startSpeed = 0;
    ps->main.startSize = 4;
    ps->main.startColor = Color(0, 1, 0, 1);
    ps->Emit(1);
    loop.RunFrame(1.0f / 60);
    EXPECT_TRUE(Near(Pixel(0, 0), Color(0, 1, 0, 1), 0.02f));
    EXPECT_EQ(Pixel(1.9f, 1.9f).a, 0);  // the square's corner is outside the disc
    EXPECT_EQ(Pixel(3, 0).a, 0);
}

TEST_F(RenderersTest, GroundShowsTheMaskAtTheArenaPositionItsRectMapsTo) {
    // Camera looking down at the ground; the mask covers x, z in [-4, 4] through "_PaintRect".
    cam->transform().SetPosition({0, 10, 0});
    cam->transform().SetEulerAngles({90, 0, 0});
    auto* g = ctx.scene().CreateObject("Ground");
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Primitive("plane");
    std::string why;
    auto ground = ctx.resources().LoadAsset<Material>("Materials/Ground", &why);
    ASSERT_NE(ground, nullptr) << why;
    r->sharedMaterials = {ground};
    auto mat = r->material();
    mat->SetColor(Color::white());
    mat->SetVector("_PaintRect", {-4, -4, 8, 8});
    // The mask's left-bottom quarter (x < 0, z < 0) is painted red, the rest is clear.
    Texture2D maskSrc(2, 2);
    maskSrc.SetPixel(0, 0, Color::red());
    maskSrc.SetFilterMode(FilterMode::Point);
    maskSrc.Apply();
    auto mask = std::make_shared<RenderTexture>(32, 32, 0, RenderTextureFormat::ARGBHalf);
    mask->SetFilterMode(FilterMode::Point);
    Graphics::Blit(&maskSrc, mask.get());
    mat->SetTexture("_MaskTex", mask);
    loop.RunFrame(1.0f / 60);
    auto at = [&](float x, float z) {
        Vector3 s = cam->WorldToScreenPoint({x, 0, z});
        return ReadBack(*target)[static_cast<size_t>(int(s.y) * 64 + int(s.x))];
    };
    Color painted = at(-2, -2), unpainted = at(2, 2), offMask = at(-4.6f, -2), otherQuarter = at(-2, 2);
    EXPECT_GT(painted.r, 0.5f);
    EXPECT_LT(painted.g, 0.1f);
    EXPECT_GT(unpainted.g, 0.5f);  // the white ground, lit
    EXPECT_NEAR(unpainted.r, unpainted.g, 0.02f);
    EXPECT_GT(offMask.g, 0.5f);
    EXPECT_GT(otherQuarter.g, 0.5f);
    Material::Destroy(mat);
}

TEST_F(RenderersTest, TransparentQueueBlendsOverOpaqueBackToFront) {
    auto makeQuad = [&](float z, Color c, int queue) {
        auto* o = ctx.scene().CreateObject("Quad");
        o->transform().SetPosition({0, 0, z});
        o->transform().SetLocalScale({8, 8, 1});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Primitive("quad");
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Color"));
        m->SetColor(c);
        m->SetRenderQueue(queue);
        r->sharedMaterials = {m};
    };
    // Added front first: the sort must still draw the far one first.
    makeQuad(1, Color(1, 0, 0, 0.5f), 3000);
    makeQuad(2, Color(0, 0, 1, 0.5f), 3000);
    makeQuad(3, Color(1, 1, 1, 1), 2000);
    loop.RunFrame(1.0f / 60);
    Color c = Pixel(0, 0);
    // white, then blue at half, then red at half: r = 0.75, g = 0.25, b = 0.5
    EXPECT_TRUE(Near(c, Color(0.75f, 0.25f, 0.5f, c.a), 0.02f)) << c;
}

TEST_F(RenderersTest, AssetLoadersMakeMeshesMaterialsAndExplainFailures) {
    auto& res = ctx.resources();
    EXPECT_EQ(res.LoadAsset<Mesh>("builtin:sphere"), Mesh::Primitive("sphere"));
    EXPECT_NE(res.LoadAsset<Mesh>("cylinder"), nullptr);
    std::string why;
    EXPECT_EQ(res.LoadAsset<Mesh>("builtin:torus", &why), nullptr);
    EXPECT_NE(why.find("torus"), std::string::npos);
    auto gauge = res.LoadAsset<Material>("Materials/GaugeFill", &why);
    ASSERT_NE(gauge, nullptr) << why;
    EXPECT_EQ(gauge->shader()->name(), "App/Gauge");
    EXPECT_EQ(gauge->renderQueue(), 3001);
    EXPECT_FLOAT_EQ(gauge->GetFloat("_Value"), 0);
    EXPECT_EQ(res.LoadAsset<Material>("Materials/Nothing", &why), nullptr);
    EXPECT_NE(why.find("Materials/Nothing"), std::string::npos);
    EXPECT_EQ(res.LoadAsset<Material>("../x", &why), nullptr);
    EXPECT_NE(res.LoadAsset<Texture>("builtin:white"), nullptr);
    auto rt = res.LoadAsset<RenderTexture>("builtin:512x256:half");
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->width(), 512);
    EXPECT_EQ(rt->format(), RenderTextureFormat::ARGBHalf);
}

TEST_F(RenderersTest, GaugeFillsTheFractionGivenByValue) {
    auto* o = ctx.scene().CreateObject("Gauge");
    o->transform().SetLocalScale({10, 10, 1});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Primitive("quad");
    r->sharedMaterials = {ctx.resources().LoadAsset<Material>("Materials/GaugeFill")};
    auto m = r->material();
    m->SetColor("_Color", Color::green());
    m->SetFloat("_Value", 0.25f);
    loop.RunFrame(1.0f / 60);
    EXPECT_GT(Pixel(-4, 0).g, 0.9f);  // u < 0.25
    EXPECT_EQ(Pixel(-1, 0).a, 0);     // u = 0.4
    m->SetFloat("_Value", 0);
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(Pixel(-4.8f, 0).a, 0);
    Material::Destroy(m);
}

TEST_F(RenderersTest, PrimitiveSphereOfDiameterOneDrawsLitWithItsOwnColour) {
    auto* o = Primitives::Create("sphere");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name(), "Sphere");
    o->transform().SetLocalScale({4, 4, 4});
    auto m = o->GetComponent<MeshRenderer>()->material();
    m->SetColor(Color(1, 0, 0, 1));
    loop.RunFrame(1.0f / 60);
    EXPECT_GT(Pixel(0, 0).r, 0.3f);
    EXPECT_LT(Pixel(0, 0).g, 0.05f);
    EXPECT_GT(Pixel(0, 1.9f).a, 0.5f);  // inside the radius of 2
    EXPECT_EQ(Pixel(0, 2.2f).a, 0);     // outside it
    EXPECT_EQ(Primitives::DefaultMaterial()->color(), Color::white());
    EXPECT_EQ(Primitives::Create("torus"), nullptr);
    Material::Destroy(m);
}

// Renderers with nothing to draw and renderers outside the view are skipped before any draw
// work; the image must be the one drawn without them, and they draw again once they have
// something to show in the view.
TEST_F(RenderersTest, SkippedRenderersNeverChangeTheImage) {
    auto cube = [&](const char* name, Vector3 at, Color c, int queue) {
        auto* o = ctx.scene().CreateObject(name);
        o->transform().SetPosition(at);
        o->transform().SetLocalScale({2, 2, 2});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Primitive("cube");
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Color"));
        m->SetColor(c);
        m->SetRenderQueue(queue);
        r->sharedMaterials = {m};
        return r;
    };
    cube("Seen", {0, 0, 0}, Color::red(), 2000);
    cube("HalfIn", {4.9f, -4.9f, 0}, Color::green(), 3000);
    MeshRenderer* away = cube("Away", {8, 0, 0}, Color::blue(), 3000);         // right of the view
    MeshRenderer* behind = cube("Behind", {0, 0, -20}, Color::white(), 3000);  // behind the camera
    MeshRenderer* noMesh = cube("NoMesh", {1, 1, -1}, Color::white(), 3000);
    noMesh->mesh = nullptr;
    auto* fx = ctx.scene().CreateObject("Fx");
    fx->transform().SetPosition({-1, 1, -2});
    auto* ps = fx->AddComponent<ParticleSystem>();
    fx->AddComponent<ParticleSystemRenderer>();
    ps->emission.rateOverTime = 0;
    ps->shape.kind = ParticleSystem::ShapeModule::Kind::Point;
    ps->main.startSpeed = 0;
    ps->main.startSize = 2;
    ps->main.startColor = Color(1, 1, 0, 1);

    loop.RunFrame(1.0f / 60);  // builds the shader: only then are its uniforms known
    loop.RunFrame(1.0f / 60);
    const auto withThem = ReadBack(*target);
    EXPECT_EQ(ctx.render().drawCallsLastFrame(), 2) << "only the two cubes in view are drawn";
    for (auto* r :
         {static_cast<Renderer*>(away), static_cast<Renderer*>(behind), static_cast<Renderer*>(noMesh)})
        r->SetEnabled(false);
    fx->SetActive(false);
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(ReadBack(*target), withThem);

    fx->SetActive(true);
    ps->Emit(1);
    away->SetEnabled(true);
    away->transform().SetPosition({4, 4, 0});  // into the view's corner
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(ctx.render().drawCallsLastFrame(), 4);
    EXPECT_TRUE(Near(Pixel(-1, 1), Color(1, 1, 0, 1), 0.02f)) << Pixel(-1, 1);
    EXPECT_TRUE(Near(Pixel(4.5f, 4.5f), Color::blue())) << Pixel(4.5f, 4.5f);
}

// What the render system finds about a renderer in a view is kept while its box and the view
// stay the same: every change that brings a skipped renderer into the view (or into a limited
// pass's regions) must draw it in that very frame.
TEST_F(RenderersTest, ASkippedRendererIsDrawnInTheFrameAChangeBringsItIntoView) {
    std::shared_ptr<Mesh> ownCube;
    struct Case {
        const char* what;
        std::function<void(SceneObject& holder, MeshRenderer& r)> change;
        Vector3 shows;  // a point of the cube in view after the change
    };
    const std::vector<Case> cases = {
        {"it moves in",
         [](SceneObject&, MeshRenderer& r) {
             r.transform().SetLocalPosition({-1, 0, 0});
         },
         {0, 0, 0}},
        {"its parent moves it in",
         [](SceneObject& h, MeshRenderer&) {
             h.transform().SetPosition({-6, 0, 0});
         },
         {1, 0, 0}},
        {"its mesh grows in place",
         [&](SceneObject&, MeshRenderer&) {
             for (Vector3& v : ownCube->vertices) v = v * 7.0f;
             ownCube->RecalculateBounds();
             ownCube->MarkChanged();
         },
         {4.8f, 0, 0}},
        {"the camera turns to it",
         [&](SceneObject&, MeshRenderer&) {
             cam->transform().SetPosition({8, 0, -10});
         },
         {8, 0, 0}},
        {"the camera's view widens",
         [&](SceneObject&, MeshRenderer&) { cam->orthographicSize = 10; },
         {8, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->transform().SetPosition({0, 0, -10});
        cam->orthographicSize = 5;
        ownCube = Mesh::CreatePrimitive("cube");
        auto* holder = ctx.scene().CreateObject("Holder");
        holder->transform().SetPosition({1, 0, 0});
        auto* o = ctx.scene().CreateObject("Cube", &holder->transform());
        o->transform().SetLocalPosition({7, 0, 0});  // right of the view
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = ownCube;
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Color"));
        m->SetColor(Color::blue());
        r->sharedMaterials = {m};
        loop.RunFrame(1.0f / 60);
        loop.RunFrame(1.0f / 60);
        EXPECT_EQ(ctx.render().drawCallsLastFrame(), 0);
        c.change(*holder, *r);
        loop.RunFrame(1.0f / 60);
        EXPECT_EQ(ctx.render().drawCallsLastFrame(), 1);
        const Vector3 s = cam->WorldToScreenPoint(c.shows);
        const Color at = ReadBack(*target)[static_cast<size_t>(int(s.y) * 64 + int(s.x))];
        EXPECT_TRUE(Near(at, Color::blue())) << at;
        ctx.scene().Destroy(holder);
        loop.RunFrame(1.0f / 60);
    }
    // A pass limited to regions: the cube in view but outside them is skipped until they reach it.
    cam->transform().SetPosition({0, 0, -10});
    cam->orthographicSize = 5;
    auto* o = ctx.scene().CreateObject("Cube");
    o->transform().SetPosition({3, 3, 0});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Primitive("cube");
    r->sharedMaterials = {std::make_shared<Material>(Shader::Find("Unlit/Color"))};
    cam->limitToRegions = true;
    cam->regions = {Rect(0, 0, 0.2f, 0.2f)};
    loop.RunFrame(1.0f / 60);
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(ctx.render().drawCallsLastFrame(), 0);
    cam->regions = {Rect(0.75f, 0.75f, 0.2f, 0.2f)};
    loop.RunFrame(1.0f / 60);
    EXPECT_EQ(ctx.render().drawCallsLastFrame(), 1);
    EXPECT_TRUE(Near(Pixel(3, 3), Color::white())) << Pixel(3, 3);
}

// A draw that a later draw of the same mesh, placement and shader paints over with opaque
// texels is skipped on a target without depth (the paint's brush pass): the image is the one
// drawn without it, and a later draw that lets the earlier one show through skips nothing.
TEST_F(RenderersTest, DrawsPaintedOverByALaterOpaqueDrawAreSkippedWithoutChangingTheImage) {
    cam->targetTexture = std::make_shared<RenderTexture>(64, 64, 0, RenderTextureFormat::ARGBHalf);
    auto mark = [&](const char* name, Vector3 at, Color c) {
        auto* o = ctx.scene().CreateObject(name);
        o->transform().SetPosition(at);
        o->transform().SetLocalScale({3, 3, 0.1f});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Primitive("cylinder");
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Color"));
        m->SetColor(c);
        m->SetRenderQueue(3000);
        r->sharedMaterials = {m};
        return r;
    };
    // Drawn in this order (equal distance): red, blue (across both), then green over red.
    MeshRenderer* red = mark("Red", {0.5f, 0.5f, 0}, Color::red());
    mark("Blue", {1.5f, 0.5f, 0}, Color::blue());
    MeshRenderer* green = mark("Green", {0.5f, 0.5f, 0}, Color::green());
    auto image = [&] {
        loop.RunFrame(1.0f / 60);
        return ReadBack(*cam->targetTexture);
    };
    auto at = [&](const std::vector<Color>& px, float x, float y) {
        Vector3 p = cam->WorldToScreenPoint({x, y, 0});
        return px[static_cast<size_t>(int(p.y) * 64 + int(p.x))];
    };
    image();  // builds the shader
    const auto withRed = image();
    EXPECT_EQ(ctx.render().drawCallsLastFrame(), 2) << "red is painted over by green";
    red->transform().SetPosition({20, 0.5f, 0});  // out of the view: not drawn, order kept
    const auto withoutRed = image();
    EXPECT_EQ(withoutRed, withRed);
    EXPECT_TRUE(Near(at(withoutRed, -0.5f, 0.5f), Color::green())) << at(withoutRed, -0.5f, 0.5f);

    red->transform().SetPosition({0.5f, 0.5f, 0});
    green->sharedMaterials[0]->SetColor(Color(0, 1, 0, 0.5f));  // red shows through
    const auto blended = image();
    EXPECT_EQ(ctx.render().drawCallsLastFrame(), 3);
    EXPECT_GT(at(blended, -0.5f, 0.5f).r, 0.2f) << at(blended, -0.5f, 0.5f);
}
