/*
 * Checks shader defaults, material copies and the counts of copies made and released, without
 * installing a GL backend. A renderer starts out on shared materials and puts its own copy in a
 * slot when asked for one; from then on changes made through it no longer reach the shared
 * material.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"

using namespace engine;

TEST(MaterialTest, PropertiesStartAtTheShaderDefaultsAndAreKeptPerMaterial) {
    EngineContext ctx;
    auto shader = Shader::Find("Unlit/Color");
    ASSERT_NE(shader, nullptr);
    Material m(shader);
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_EQ(m.renderQueue(), 2000);
    m.SetColor(Color::red());
    m.SetFloat("_Value", 0.25f);
    EXPECT_EQ(m.GetColor(Shader::PropertyToID("_Color")), Color::red());
    EXPECT_FLOAT_EQ(m.GetFloat("_Value"), 0.25f);
    // The copy takes over the values set so far, here _Value 0.25, but later changes on one side
    // do not reach the other.
    auto copy = Material::Instantiate(m);
    copy->SetColor(Color::blue());
    EXPECT_EQ(m.color(), Color::red());
    EXPECT_EQ(copy->color(), Color::blue());
    EXPECT_FLOAT_EQ(copy->GetFloat("_Value"), 0.25f);
    EXPECT_EQ(Shader::PropertyToID("_Color"), Shader::PropertyToID("_Color"));
    EXPECT_NE(Shader::PropertyToID("_Color"), Shader::PropertyToID("_Value"));
}

TEST(MaterialTest, MissingShaderIsNullWithALoggedReason) {
    EngineContext ctx;
    ctx.log.SetMuted(true);
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
    EXPECT_TRUE(ctx.log.Contains("[Shader] 'No/Such' not found: expected " + ctx.resources().assetRoot() +
                                 "/shaders/No_Such.vert and " + ctx.resources().assetRoot() +
                                 "/shaders/No_Such.frag"));
}

TEST(MaterialTest, RendererCopiesAreMadeOncePerSlotAndCounted) {
    EngineContext ctx;
    auto shared = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    auto* obj = ctx.scene().CreateObject("Gate");
    auto* r = obj->AddComponent<MeshRenderer>();
    // Both slots hold the same material, yet each gets its own copy: materials() adds one to the
    // one material() made, 2 in all.
    r->sharedMaterials = {shared, shared};
    auto first = r->material();
    EXPECT_EQ(r->material(), first);  // kept after the first call
    EXPECT_NE(first, shared);
    auto all = r->materials();  // slot 0 is already a copy; slot 1 gets one now
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(Material::instancesCreated(), 2);
    first->SetColor(Color::green());
    EXPECT_EQ(shared->color(), Color::white());
    EXPECT_EQ(r->sharedMaterials[0]->color(), Color::green());  // the renderer draws its copy

    // A copy of the object shares the materials until it asks for its own.
    auto* clone = ctx.scene().Instantiate(*obj);
    auto* rc = clone->GetComponent<MeshRenderer>();
    EXPECT_EQ(rc->sharedMaterials[0], first);
    // Only slot 0 of the clone is asked for, so one more copy is made: 2 + 1 = 3.
    EXPECT_NE(rc->material(), first);
    EXPECT_EQ(Material::instancesCreated(), 3);

    // Taken by reference because Destroy also clears the pointer it is given.
    for (auto& m : all) Material::Destroy(m);
    Material::Destroy(first);  // already released through `all`: not counted again
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(Material::instancesReleased(), 2);
    Material::Destroy(shared);  // not a copy: not counted
    EXPECT_EQ(Material::instancesReleased(), 2);
}

TEST(MaterialTest, CountersBelongToTheirContext) {
    EngineContext a;
    auto m = Material::Instantiate(Material(Shader::Find("Unlit/Color")));
    EXPECT_EQ(Material::instancesCreated(), 1);
    {
        // While b exists the static counters read from it and start at 0; once it ends they read
        // from a again, where the release below is counted.
        EngineContext b;
        EXPECT_EQ(Material::instancesCreated(), 0);
    }
    Material::Destroy(m);
    EXPECT_EQ(Material::instancesReleased(), 1);
}
