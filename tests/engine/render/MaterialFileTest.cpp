/*
 * Checks how materials load from JSON files: the authored ones under the asset root must load, and
 * broken ones must fail with a reason that names the file. The failing cases write their own files
 * to a folder in the temp directory, make it the asset root and load from there. Only the last
 * test installs the headless GL device, so only there does loading a material also compile and
 * link its shader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/Resources.h"
#include "support/HeadlessDevice.h"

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
    // Keeps the loop above from passing on a nearly empty folder.
    EXPECT_GE(count, 5);
    auto ground = ctx.resources().LoadAsset<Material>("Materials/Ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->shader()->name(), "App/Ground");
    EXPECT_EQ(ground->GetVector("_PaintRect").z, 48);  // the paint camera sees 48 x 48 units
    // Both ways of naming the built-in sphere must give the same shared mesh, not two equal ones.
    EXPECT_EQ(ctx.resources().LoadAsset<Mesh>("builtin:sphere"), Mesh::Primitive("sphere"));
}

TEST(MaterialFileTest, BadMaterialFilesAndMeshNamesAreReported) {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    ctx.log.SetMuted(true);
    // The process id keeps test processes that run at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("pa_mat_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "shaders");
    // Cases that name Unlit/Color must get past the shader lookup to reach the error they are
    // about, so its two stage files are copied in. The slash in a shader's name is an underscore
    // on disk.
    for (auto ext : {".vert", ".frag"})
        std::filesystem::copy_file(ctx.resources().assetRoot() + "/shaders/Unlit_Color" + ext,
                                   dir / "shaders" / (std::string("Unlit_Color") + ext),
                                   std::filesystem::copy_options::overwrite_existing);
    ctx.resources().SetAssetRoot(dir.string());
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"shader\": \"No/Such\"}", "shader 'No/Such' not found: expected"},
        {"{\"properties\": {}}", "a shader name is required"},
        {"{\"shader\": \"Unlit/Color\", \"properties\": {\"_Color\": \"red\"}}", "at /properties/_Color"},
        {"{\"shader\": \"Unlit/Color\", \"colour\": 1}", "unknown key 'colour'"},
        {"{\"shader\": ", "malformed JSON"},
    };
    int i = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string name = "Bad" + std::to_string(i++);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is loaded.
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

// With a GL device a shader is built when a material names it: one that does not compile or
// link fails the material's load, naming the shader file, not only a later draw.
TEST(MaterialFileTest, AShaderThatDoesNotBuildFailsTheMaterialNamingItsFile) {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    ctx.log.SetMuted(true);
    ASSERT_TRUE(support::InstallHeadlessBackend(ctx));
    // Taken before the asset root moves to the temp folder, which holds none of the authored
    // shaders.
    const std::string real = ctx.resources().assetRoot() + "/shaders/Unlit_Color";
    auto dir = std::filesystem::temp_directory_path() / ("pa_shader_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "shaders");
    auto shader = [&](const std::string& name, const std::string& vert, const std::string& frag) {
        std::ofstream(dir / "shaders" / (name + ".vert")) << vert;
        std::ofstream(dir / "shaders" / (name + ".frag")) << frag;
    };
    auto read = [](const std::string& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // read gives an empty string for a file it cannot open; the assertion below stops the test
    // there rather than let the cases fail for the wrong reason.
    const std::string vert = read(real + ".vert"), frag = read(real + ".frag");
    ASSERT_FALSE(vert.empty());
    shader("Good", vert, frag);
    shader("EmptyFrag", vert, "");
    shader("BadVert", vert + "\nthis is not GLSL\n", frag);
    // Compiles alone, but the fragment stage reads what the vertex stage never writes.
    shader("NoLink", vert,
           "#version 300 es\nprecision mediump float;\nin vec3 _nowhere;\nout vec4 c;\n"
           "void main() { c = vec4(_nowhere, 1.0); }\n");
    ctx.resources().SetAssetRoot(dir.string());
    struct Case {
        const char* shader;
        const char* message;  // "" when the material loads
    } cases[] = {
        {"Good", ""},
        {"EmptyFrag", "at /shader: shader 'EmptyFrag' does not build: shaders/EmptyFrag.frag: "},
        {"BadVert", "at /shader: shader 'BadVert' does not build: shaders/BadVert.vert: "},
        {"NoLink", "at /shader: shader 'NoLink' does not build: linking shaders/NoLink.vert and .frag: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shader);
        std::ofstream(dir / (std::string("M") + c.shader + ".json"))
            << "{\"shader\": \"" << c.shader << "\"}";
        std::string why;
        auto m = ctx.resources().LoadAsset<Material>(std::string("M") + c.shader, &why);
        // Only the material with the intact pair of stages is meant to load, and its shader must
        // then be valid too.
        if (!*c.message) {
            ASSERT_TRUE(m) << why;
            EXPECT_TRUE(m->shader()->isValid());
            continue;
        }
        EXPECT_FALSE(m);
        EXPECT_NE(why.find(std::string("material file 'M") + c.shader + ".json' " + c.message),
                  std::string::npos)
            << why;
    }
    // Found from code, the reason goes to the log.
    EXPECT_EQ(Shader::Find("EmptyFrag"), nullptr);
    int logged = 0;
    // rfind with position 0 tests for a prefix only. The count must be exactly 1: the failed load
    // of MEmptyFrag above gave its reason through why and added no such line to the log.
    for (const std::string& line : ctx.log.Texts(LogLevel::Error))
        logged += line.rfind("[Shader] 'EmptyFrag' does not build: shaders/EmptyFrag.frag: ", 0) == 0;
    EXPECT_EQ(logged, 1);
    std::filesystem::remove_all(dir);
}
