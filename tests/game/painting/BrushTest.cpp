/*
 * Tests how brushes are made from a template, follow their targets, change size and colour, and
 * are destroyed. BrushManipulator copies the template under the effects root, ties the copy to a
 * target and moves it only when ManualUpdate is called. A size change is spread over two frames,
 * so those tests run the loop before they check the result. The final test leaves the manipulator
 * out and drives a BrushView directly, to pin down when a repeated move may be skipped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scene.h"
#include "game/painting/BrushManipulator.h"
#include "game/painting/BrushView.h"

using namespace engine;
using Tessel::Scripts::Views::FxView;

namespace {

// A brush template built in the template store: a mark renderer on the root, a painting
// effect and a splash effect, each of one particle system with a renderer.
struct BrushTest : ::testing::Test {
    // Must stay the first member: the loop and the effects root below are initialised from it.
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    BrushView* brushTemplate = nullptr;
    SceneObject* fxRoot = ctx.scene().CreateObject("FxRoot");

    BrushTest() {
        Scene& store = ctx.templates();
        auto shader = Shader::Find("Unlit/Color");
        SceneObject* root = store.CreateObject("Brush");
        // A scale other than 1 lets the tests tell multiplying from overwriting: size 4 must give
        // 0.5 * 4 = 2, not 4.
        root->transform().SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
        auto* mark = root->AddComponent<MeshRenderer>();
        mark->mesh = Mesh::Primitive("quad");
        mark->sharedMaterials = {std::make_shared<Material>(shader)};
        brushTemplate = root->AddComponent<BrushView>();
        brushTemplate->_renderer.Set(mark);
        brushTemplate->_brush.Set(MakeFx(store, *root, "Paint", shader));
        brushTemplate->_splashFx.Set(MakeFx(store, *root, "Splash", shader));
    }
    // Builds one effect as a child of the template root. Its particle list is filled by hand, and
    // it gets a material of its own, so the two effects share only the shader.
    static FxView* MakeFx(Scene& store, SceneObject& parent, const std::string& name,
                          std::shared_ptr<Shader> shader) {
        SceneObject* obj = store.CreateObject(name, &parent.transform());
        auto* fx = obj->AddComponent<FxView>();
        auto* ps = obj->AddComponent<ParticleSystem>();
        // The half alpha is a marker: the colour test uses it to see that the splash keeps its own
        // alpha.
        ps->main.startColor = Color(1, 1, 1, 0.5f);
        auto* r = obj->AddComponent<ParticleSystemRenderer>();
        r->sharedMaterials = {std::make_shared<Material>(shader)};
        fx->_particles.emplace_back(ps);
        return fx;
    }
    Transform* Target(Vector3 p) {
        SceneObject* o = ctx.scene().CreateObject("Target");
        o->transform().SetPosition(p);
        return &o->transform();
    }
};

}  // namespace

TEST_F(BrushTest, BrushStandsOverItsTargetAtHeightOneAndFollowsIt) {
    BrushManipulator manipulator(&fxRoot->transform(), brushTemplate);
    EXPECT_FLOAT_EQ(manipulator.y(), 1);
    Transform* target = Target(Vector3(3, 0.5f, -2));
    BrushView* brush = manipulator.GenerateBrush(target, Color::red(), 1);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->transform().parent(), &fxRoot->transform());
    // x and z come from the target, while the height is the manipulator's y() of 1 and not the
    // target's 0.5.
    EXPECT_EQ(brush->transform().position(), Vector3(3, 1, -2));
    // Held by value, so that it still shows the old rotation after the target has been turned by
    // 90 degrees.
    const Quaternion rotation = brush->transform().rotation();
    target->SetPosition(Vector3(-4, 2, 7));
    target->SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(brush->transform().position(), Vector3(3, 1, -2));  // only ManualUpdate moves it
    manipulator.ManualUpdate();
    EXPECT_EQ(brush->transform().position(), Vector3(-4, 1, 7));
    EXPECT_EQ(brush->transform().rotation(), rotation);
}

TEST_F(BrushTest, SetSizeRescalesEveryBrushOfTheTargetAfterAOneFrameGap) {
    BrushManipulator manipulator(&fxRoot->transform(), brushTemplate);
    Transform* target = Target(Vector3(0, 0, 0));
    Transform* other = Target(Vector3(5, 0, 0));
    // Further brushes for the same target are added beside the first and do not replace it.
    for (int i = 0; i < 3; ++i) manipulator.GenerateBrush(target, Color::blue(), 1);
    BrushView* otherBrush = manipulator.GenerateBrush(other, Color::green(), 2);
    loop.RunFrames(2);
    manipulator.SetSize(target, 4);
    // The list keeps the order of creation: indices 0 to 2 belong to the target and index 3 to the
    // other one.
    const auto& brushes = manipulator.brushViews();
    ASSERT_EQ(brushes.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        BrushView* b = brushes[i].get();
        EXPECT_FALSE(b->_brush->sceneObject().activeSelf());  // the gap: painting effect off
        EXPECT_FALSE(b->_brush->_particles[0]->isEmitting());
        // The old scale still holds during the gap; the new one arrives with the next frame, when
        // the effect is turned back on.
        EXPECT_EQ(b->transform().localScale(), Vector3(0.5f, 0.5f, 0.5f));
    }
    loop.RunFrames(1);
    for (int i = 0; i < 3; ++i) {
        BrushView* b = brushes[i].get();
        EXPECT_TRUE(b->_brush->sceneObject().activeSelf());
        EXPECT_TRUE(b->_brush->_particles[0]->isEmitting());
        EXPECT_EQ(b->transform().localScale(), Vector3(2, 2, 2));
    }
    // Still its own 0.5 * 2 = 1, untouched by the resize of the first target.
    EXPECT_EQ(otherBrush->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(otherBrush->_brush->sceneObject().activeSelf());
}

TEST_F(BrushTest, SetSizeOfATargetWithoutBrushDoesNothing) {
    BrushManipulator manipulator(&fxRoot->transform(), brushTemplate);
    BrushView* b = manipulator.GenerateBrush(Target(Vector3()), Color::blue(), 1);
    loop.RunFrames(2);
    manipulator.SetSize(Target(Vector3(1, 0, 0)), 3);
    // A null target is accepted and ignored, just like one that has no brush.
    manipulator.SetSize(nullptr, 3);
    // A resize shows up one frame late, so without this frame a wrong one would go unnoticed.
    loop.RunFrames(1);
    EXPECT_EQ(b->transform().localScale(), Vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(BrushTest, SetColorColoursTheMarkThePaintMaterialAndTheSplashStartColour) {
    BrushManipulator manipulator(&fxRoot->transform(), brushTemplate);
    const Color c(0.2f, 0.4f, 0.6f, 0.9f);
    BrushView* b = manipulator.GenerateBrush(Target(Vector3()), c, 1);
    EXPECT_EQ(b->material()->color(), c);
    // The colour goes to the brush's own material instance. Written to the shared material, it
    // would colour other brushes as well.
    EXPECT_TRUE(b->material()->isInstance());
    auto paintMaterial = b->_brush->sceneObject().GetComponent<Renderer>()->material();
    EXPECT_EQ(paintMaterial->color(), c);  // alpha included
    // Red, green and blue come from the brush colour, but alpha stays at the template's 0.5
    // instead of becoming 0.9.
    EXPECT_EQ(b->_splashFx->_particles[0]->main.startColor, Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_FALSE(b->_splashFx->_particles[0]->main.startColor == c);
}

TEST_F(BrushTest, DisposeDestroysTheBrushesAndReleasesTheirMaterials) {
    // The counters are static and also count what earlier tests did, so only differences from
    // these starting values mean anything.
    const int released0 = Material::instancesReleased();
    const int created0 = Material::instancesCreated();
    BrushManipulator manipulator(&fxRoot->transform(), brushTemplate);
    Transform* target = Target(Vector3());
    manipulator.GenerateBrush(target, Color::red(), 1);
    manipulator.GenerateBrush(target, Color::green(), 1);
    // Two brushes with two instances each make 4. The splash adds none, as its colour is set on
    // the particles and not on a material.
    const int made = Material::instancesCreated() - created0;
    EXPECT_EQ(made, 4);  // per brush: the mark and the painting effect's material
    manipulator.Dispose();
    EXPECT_TRUE(manipulator.brushViews().empty());
    EXPECT_TRUE(manipulator.targets().empty());
    // Updating after Dispose must cope with empty lists.
    manipulator.ManualUpdate();
    // The children and released materials are counted only after a frame has run, which gives the
    // destruction time to finish.
    loop.RunFrames(1);
    EXPECT_EQ(fxRoot->transform().childCount(), 0u);
    EXPECT_EQ(Material::instancesReleased() - released0, made);
}

TEST_F(BrushTest, MissingTemplateIsReportedNotCrashed) {
    // A null template is accepted here and only reported by GenerateBrush, whose callers must then
    // handle a null brush.
    BrushManipulator manipulator(&fxRoot->transform(), nullptr);
    ctx.log.SetMuted(true);
    EXPECT_EQ(manipulator.GenerateBrush(Target(Vector3()), Color::red(), 1), nullptr);
    EXPECT_TRUE(ctx.log.Contains("[BrushManipulator] GenerateBrush: the brush template is missing"));
}

// A still brush is moved to the same place every frame, and such a move is passed over while
// it would change nothing. Anything that makes it change something again must show in the
// next move to the same place.
TEST_F(BrushTest, AMoveToTheSamePlaceAfterAnOutsideChangeDoesItsWork) {
    const Vector3 place(2, 1, 3);
    struct Case {
        const char* what;
        bool withStroke;
        // Disturbs the resting brush from outside. The stroke is null in the case built without
        // one, so that case must not touch it.
        std::function<void(SceneObject& holder, BrushView& brush, SceneObject* stroke)> change;
        bool strokeShows;  // after the move to the same place
    };
    // A stroke shows only if the last move covered some distance. When the parent shifts by 1 in
    // z, the brush sits at (2, 1, 4), so moving it back to (2, 1, 3) is a real move and lays a
    // stroke. A stroke turned on by hand is hidden again, because the brush has not moved.
    const std::vector<Case> cases = {
        {"nothing", true, [](SceneObject&, BrushView&, SceneObject*) {}, false},
        {"its parent moves it", true,
         [](SceneObject& h, BrushView&, SceneObject*) {
             h.transform().SetPosition({0, 0, 1});
         },
         true},
        {"its parent moves it, no stroke", false,
         [](SceneObject& h, BrushView&, SceneObject*) {
             h.transform().SetPosition({0, 0, 1});
         },
         false},
        {"the stroke is turned on", true,
         [](SceneObject&, BrushView&, SceneObject* s) { s->SetActive(true); }, false},
        {"it is set up again", true, [](SceneObject&, BrushView& b, SceneObject*) { b.Initialize(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new holder for each case, so that a shifted parent cannot affect the next one.
        SceneObject* holder = ctx.scene().CreateObject("Brushes");
        SceneObject* root = ctx.scene().CreateObject("Brush", &holder->transform());
        auto* brush = root->AddComponent<BrushView>();
        SceneObject* strokeObject = nullptr;
        if (c.withStroke) {
            strokeObject = ctx.scene().CreateObject("Stroke", &root->transform());
            auto* stroke = strokeObject->AddComponent<MeshRenderer>();
            stroke->mesh = Mesh::Primitive("cube");
            brush->_stroke.Set(stroke);
        }
        brush->Initialize();
        // The first move only places the brush; strokes are laid from the second one on.
        brush->MoveTo(Vector3(0, 1, 0));
        // The first pass moves the brush to the place, and the other two find it already there.
        for (int i = 0; i < 3; ++i) brush->MoveTo(place);  // stands still
        c.change(*holder, *brush, strokeObject);
        brush->MoveTo(place);
        const Vector3 at = root->transform().position();
        // Compared with a tolerance, since the world position is worked out through the parent's
        // transform.
        EXPECT_NEAR(at.x, place.x, 1e-5f);
        EXPECT_NEAR(at.y, place.y, 1e-5f);
        EXPECT_NEAR(at.z, place.z, 1e-5f);
        if (strokeObject) {
            EXPECT_EQ(strokeObject->activeSelf(), c.strokeShows);
            // The next move away lays the stroke down (only a brush already placed does).
            brush->MoveTo(place + Vector3(1, 0, 0));
            // For the brush that was set up again, this also proves that the move before was not
            // skipped: it had to place the brush anew, or no stroke would be laid now.
            EXPECT_TRUE(strokeObject->activeSelf());
        }
        // Takes the brush and stroke along as children, and the frame after it completes the
        // removal before the next case starts.
        ctx.scene().Destroy(holder);
        loop.RunFrame(1.0f / 60);
    }
}
