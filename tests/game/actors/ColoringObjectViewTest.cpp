/*
 * Drives a body with two meshes through size changes, colouring and destruction on a running frame
 * loop. The fixture builds the scene, and each test sets off the animation through Init or
 * SetSize, steps the loop and reads the local x scale and the tween handle. Material copies are
 * followed through static counters that go on counting across tests, so a test compares against a
 * value taken at its own start.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scene.h"
#include "game/actors/ColoringObjectView.h"
#include "game/actors/ColorlessView.h"

using namespace engine;
using Tessel::Scripts::Views::FxView;

namespace {

// A body with two coloured meshes and a scale puff whose system counts its starts.
struct ColoringObjectViewTest : ::testing::Test {
    // The loop takes a reference to the context, so the context has to be declared first: members
    // are built in this order and destroyed in reverse.
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    ColoringObjectView* body = nullptr;
    ParticleSystem* puff = nullptr;
    std::vector<MeshRenderer*> meshes;

    ColoringObjectViewTest() {
        auto& scene = ctx.scene();
        SceneObject* obj = scene.CreateObject("Body");
        // Starting at half size makes the 1 that is expected after Init a real change rather than
        // the value the body already had.
        obj->transform().SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
        body = obj->AddComponent<ColoringObjectView>();
        auto shader = Shader::Find("Unlit/Color");
        for (int i = 0; i < 2; ++i) {
            SceneObject* m = scene.CreateObject("Mesh" + std::to_string(i), &obj->transform());
            auto* r = m->AddComponent<MeshRenderer>();
            r->mesh = Mesh::Primitive("sphere");
            r->sharedMaterials = {std::make_shared<Material>(shader)};
            meshes.push_back(r);
            body->_coloringMeshes.emplace_back(r);
        }
        SceneObject* fxObj = scene.CreateObject("ScaleFx", &obj->transform());
        auto* fx = fxObj->AddComponent<FxView>();
        SceneObject* sys = scene.CreateObject("Puff", &fxObj->transform());
        puff = sys->AddComponent<ParticleSystem>();
        puff->main.playOnAwake = false;
        puff->main.loop = false;
        puff->Stop();  // it woke before playOnAwake was switched off
        fx->_particles.emplace_back(puff);
        body->_scaleFx.Set(fx);
    }
    float scale() const { return body->transform().localScale().x; }
};

}  // namespace

TEST_F(ColoringObjectViewTest, NewSizeTakesOverWhereTheRunningChangeStands) {
    body->Init();
    loop.RunSeconds(1.1f);
    ASSERT_FLOAT_EQ(scale(), 1);
    body->SetSize(3);
    // This keeps a handle to the first change, because after SetSize(5) the body's tweener() gives
    // the second one.
    engine::Tween first = body->tweener();
    loop.RunSeconds(0.2f);
    const float intermediate = scale();
    EXPECT_GT(intermediate, 1.0f);
    // The elastic curve may already be beyond 3 here, so the test asks for a value other than 3
    // instead of a smaller one.
    EXPECT_NE(intermediate, 3.0f);
    body->SetSize(5);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(first.IsComplete());  // killed where it stood, not jumped to 3
    EXPECT_FLOAT_EQ(scale(), intermediate);
    loop.RunFrames(1);
    EXPECT_NEAR(scale(), intermediate, 0.6f);  // springs on from there, no jump
    bool overshot = false;
    // One frame above, 58 here and two below make 61, by which the size must rest at 5 and the
    // tween be over.
    for (int i = 0; i < 58; ++i) {
        loop.RunFrames(1);
        overshot = overshot || scale() > 5.0f;
    }
    EXPECT_TRUE(overshot);  // the elastic curve overshoots before it settles
    loop.RunFrames(2);
    EXPECT_FLOAT_EQ(scale(), 5);
    EXPECT_FALSE(body->tweener().IsActive());
}

TEST_F(ColoringObjectViewTest, InitOfANeutralObjectRunsTwoSizeChangesAndTakesTheNeutralColour) {
    SceneObject* obj = ctx.scene().CreateObject("Neutral");
    auto* neutral = obj->AddComponent<ColorlessView>();
    neutral->_body.Set(body);
    neutral->_value = 2;
    EXPECT_FALSE(puff->isEmitting());
    neutral->Init(Color::white());
    EXPECT_TRUE(puff->isEmitting());
    EXPECT_EQ(body->coloringMaterials().size(), 2u);
    for (auto& m : body->coloringMaterials()) EXPECT_EQ(m->color(), Color::white());
    loop.RunSeconds(1.1f);
    EXPECT_FLOAT_EQ(scale(), 2);
    EXPECT_EQ(neutral->value(), 2);
    neutral->SetColor(Color::red());
    for (auto& m : body->coloringMaterials()) EXPECT_EQ(m->color(), Color::red());
}

TEST_F(ColoringObjectViewTest, SetColorBeforeInitHasNoEffectAfterItColoursTheOwnCopies) {
    const int created0 = Material::instancesCreated();
    body->SetColor(Color::red());
    EXPECT_EQ(Material::instancesCreated(), created0);
    // The shared material has to stay unchanged too: before Init the body has no copies of its own
    // to colour.
    EXPECT_NE(meshes[0]->sharedMaterials[0]->color(), Color::red());
    body->Init();
    // Two meshes with one material each give two copies.
    EXPECT_EQ(Material::instancesCreated() - created0, 2);
    body->SetColor(Color::green());
    // Reading through the renderers shows that the coloured copies are the ones the meshes use,
    // not just ones the body holds.
    for (auto* r : meshes) EXPECT_EQ(r->material()->color(), Color::green());
}

TEST_F(ColoringObjectViewTest, DestroyDuringTheAnimationStopsItAndReleasesTheCopies) {
    const int released0 = Material::instancesReleased();
    body->Init();
    body->SetSize(4);
    loop.RunSeconds(0.3f);
    // The handle is copied out because the body must not be asked for it once it is destroyed.
    engine::Tween running = body->tweener();
    ASSERT_TRUE(running.IsActive());
    ctx.scene().Destroy(&body->sceneObject());
    loop.RunFrames(1);
    EXPECT_FALSE(running.IsActive());
    // Inactive but not complete means the change was killed midway rather than run to its end
    // value.
    EXPECT_FALSE(running.IsComplete());
    EXPECT_EQ(Material::instancesReleased() - released0, 2);
    loop.RunSeconds(1.0f);  // nothing fires on the dead body
}
