// Asset loaders for the data files of materials and for the built-in meshes.
//
// A material file (assets/Materials/Ball.json, loaded as "Materials/Ball"):
//   {"shader": "Unlit/Color", "renderQueue": 3000,
//    "properties": {"_Color": [1, 0.5, 0, 1], "_Value": 0.25}}
// A number sets a float property, an array of 3 or 4 numbers a colour/vector property.
// Meshes are the built-in primitives: "builtin:sphere", "builtin:cube", "builtin:plane",
// "builtin:quad", "builtin:cylinder".
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Returns the material, or null with the reason in error. Checking stops at the first problem, and
// a partly filled material is never returned.
std::shared_ptr<void> LoadMaterialFile(Resources& res, const std::string& path, std::string& error) {
    std::string file = res.FilePath(path, "json", &error);
    if (file.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "material file '" + path + ".json' not found";
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // Builds the message and the null result together, so each check can return it directly. An
    // empty where leaves out the " at ..." part, as for a syntax error in the whole text.
    auto fail = [&](const std::string& where, const std::string& what) {
        error = "material file '" + path + ".json'" + (where.empty() ? "" : " at " + where) + ": " + what;
        return std::shared_ptr<void>();
    };
    json doc;
    try {
        // The last two arguments make the parser throw on bad input and accept comments in the
        // file.
        doc = json::parse(ss.str(), nullptr, true, true);
    } catch (const json::parse_error& e) {
        return fail("", std::string("malformed JSON: ") + e.what());
    }
    // The key check below makes a misspelt key an error instead of a setting that silently does
    // nothing.
    if (!doc.is_object()) return fail("", "expected an object");
    for (auto& [k, v] : doc.items())
        if (k != "shader" && k != "renderQueue" && k != "properties") return fail("/" + k, "unknown key '" + k + "'");
    // contains has to come first: operator[] on a non-const object would insert a missing key as
    // null.
    if (!doc.contains("shader") || !doc["shader"].is_string()) return fail("/shader", "a shader name is required");
    auto shader = Shader::Find(doc["shader"].get<std::string>());
    if (!shader) return fail("/shader", "unknown shader '" + doc["shader"].get<std::string>() + "'");
    auto m = std::make_shared<Material>(shader);
    // Replaces the shader's name, which the constructor gave the material, with the asset path.
    m->SetName(path);
    // Without this key the material keeps the queue its shader set in the constructor.
    if (doc.contains("renderQueue")) {
        // A number written as 3000.0 is parsed as floating point and is refused.
        if (!doc["renderQueue"].is_number_integer()) return fail("/renderQueue", "expected a whole number");
        m->SetRenderQueue(doc["renderQueue"].get<int>());
    }
    if (doc.contains("properties")) {
        const json& props = doc["properties"];
        if (!props.is_object()) return fail("/properties", "expected an object");
        // Names are not checked against the shader. One it does not know is stored, and Apply
        // skips it.
        for (auto& [k, v] : props.items()) {
            std::string where = "/properties/" + k;
            if (v.is_number()) {
                m->SetFloat(k, v.get<float>());
            } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
                // The fourth component starts at 1, so [1, 0.5, 0] becomes the opaque colour (1,
                // 0.5, 0, 1).
                float c[4] = {0, 0, 0, 1};
                for (size_t i = 0; i < v.size(); ++i) {
                    if (!v[i].is_number()) return fail(where, "expected numbers");
                    c[i] = v[i].get<float>();
                }
                m->SetVector(k, Vector4(c[0], c[1], c[2], c[3]));
            } else {
                // Strings end up here too, so a file cannot assign textures.
                return fail(where, "expected a number or an array of 3 or 4 numbers");
            }
        }
    }
    return m;
}

std::shared_ptr<void> LoadBuiltinMesh(Resources&, const std::string& path, std::string& error) {
    const std::string prefix = "builtin:";
    // rfind with position 0 matches only at the start, which makes this a prefix test.
    if (path.rfind(prefix, 0) != 0) {
        error = "mesh '" + path + "': only built-in meshes (builtin:sphere, cube, plane, quad, cylinder) exist";
        return nullptr;
    }
    // "builtin:cube" asks for "cube". The mesh comes from a shared cache, so changing it would
    // affect its other users.
    auto mesh = Mesh::Primitive(path.substr(prefix.size()));
    if (!mesh) error = "unknown built-in mesh '" + path + "'";
    return mesh;
}

// Initialising this constant registers both loaders as a side effect, without an explicit call.
const bool kRegistered = [] {
    Resources::RegisterDefaultAssetLoader(AssetTraits<Material>::name, &LoadMaterialFile);
    Resources::RegisterDefaultAssetLoader(AssetTraits<Mesh>::name, &LoadBuiltinMesh);
    return true;
}();

}  // namespace

}  // namespace engine
