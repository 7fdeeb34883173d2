#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Resources.h"

using namespace engine;

TEST(MaterialFileTest, EveryAuthoredMaterialLoadsWithItsShaderAndValues) {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator(ctx.resources().assetRoot() + "/Materials")) {
        std::string path = "Materials/" + e.path().stem().string();
        SCOPED_TRACE(path);
        std::string why;
        auto m = ctx.resources().LoadAsset<Material>(path, &why);
        ASSERT_TRUE(m) << why;
        EXPECT_TRUE(m->shader());
        ++count;
    }
    EXPECT_GE(count, 5);
    auto ground = ctx.resources().LoadAsset<Material>("Materials/Ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->shader()->name(), "App/Ground");
    EXPECT_EQ(ground->GetVector("_PaintRect").z, 48);  // the paint camera sees 48 x 48 units
    EXPECT_EQ(ctx.resources().LoadAsset<Mesh>("builtin:sphere"), Mesh::Primitive("sphere"));
}

TEST(MaterialFileTest, BadMaterialFilesAndMeshNamesAreReported) {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    ctx.log.SetMuted(true);
    auto dir = std::filesystem::temp_directory_path() / ("pa_mat_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "shaders");
    for (auto ext : {".vert", ".frag"})
        std::filesystem::copy_file(ctx.resources().assetRoot() + "/shaders/Unlit_Color" + ext,
                                   dir / "shaders" / (std::string("Unlit_Color") + ext),
                                   std::filesystem::copy_options::overwrite_existing);
    ctx.resources().SetAssetRoot(dir.string());
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"shader\": \"No/Such\"}", "unknown shader 'No/Such'"},
        {"{\"properties\": {}}", "a shader name is required"},
        {"{\"shader\": \"Unlit/Color\", \"properties\": {\"_Color\": \"red\"}}", "at /properties/_Color"},
        {"{\"shader\": \"Unlit/Color\", \"colour\": 1}", "unknown key 'colour'"},
        {"{\"shader\": ", "malformed JSON"},
    };
    int i = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string name = "Bad" + std::to_string(i++);
        std::ofstream(dir / (name + ".json")) << c.text;
        std::string why;
        EXPECT_FALSE(ctx.resources().LoadAsset<Material>(name, &why));
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
        EXPECT_NE(why.find(name + ".json"), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(ctx.resources().LoadAsset<Mesh>("builtin:torus", &why));
    EXPECT_NE(why.find("builtin:torus"), std::string::npos);
    std::filesystem::remove_all(dir);
}
