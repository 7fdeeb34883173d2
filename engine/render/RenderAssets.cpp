// Asset loaders of the renderer's kinds, installed into every Resources by
// RegisterRenderAssetLoaders():
//   "Mesh":     "builtin:sphere" (or plain "sphere"), cube, plane, quad, cylinder
//   "Texture":  "builtin:white" | clear | black | gray, else assets/<path>.png
//   "Material": assets/<path>.json, e.g. assets/Materials/Ball.json:
//     {"shader": "App/Lit", "renderQueue": 2000,
//      "properties": {"_Color": [1, 0.5, 0, 1], "_Value": 0.25, "_MainTex": "Textures/Grid"}}
//     In "properties" a number sets a float, an array of 3 or 4 numbers a colour or vector, a
//     string a texture. Also accepted: "color" (the main colour), "floats", "vectors",
//     "colors", "textures" (objects by property name), "mainTextureOffset", "mainTextureScale".
//   "RenderTexture": "builtin:<w>x<h>[:half][:depth]" makes a target (cached by
//                                      path like every asset: one spec names one target).
#include "engine/render/RenderAssets.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/InputBudget.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {

// Searching from position 0 makes rfind test for a leading prefix only. "builtin:sphere" becomes
// "sphere"; a path without the prefix comes back unchanged.
std::string StripBuiltin(const std::string& path) {
    const std::string prefix = "builtin:";
    return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
}

std::shared_ptr<void> LoadMesh(Resources&, const std::string& path, std::string& error) {
    auto mesh = Mesh::Primitive(StripBuiltin(path));
    if (!mesh)
        error = "unknown mesh '" + CutForMessage(path) +
                "' (built-in meshes: sphere, cube, plane, quad, cylinder)";
    return mesh;
}

std::shared_ptr<void> LoadTexture(Resources& res, const std::string& path, std::string& error) {
    if (path.rfind("builtin:", 0) == 0) {
        std::string name = StripBuiltin(path);
        // The name is checked here first, so a misspelt built-in gives an error that lists the
        // choices. Without the prefix, "white" is treated as the path of a PNG file.
        if (name != "white" && name != "clear" && name != "black" && name != "gray") {
            error = "unknown built-in texture '" + CutForMessage(path) + "' (white, clear, black, gray)";
            return nullptr;
        }
        return Texture::Named(name);
    }
    std::string file = res.FilePath(path, "png", &error);
    if (file.empty()) return nullptr;
    // Held as a Texture pointer before it turns into a void pointer: a cast back from void is only
    // valid to the type that went in, and textures are requested as Texture.
    std::shared_ptr<Texture> t = Texture2D::LoadPng(file, error);
    return t;
}

// The size and options come from the path itself, and no file is read.
// "builtin:256x128:half:depth" gives w 256, h 128 and rest ":half:depth", hence a half-float
// target with 24 depth bits.
std::shared_ptr<void> LoadRenderTexture(Resources&, const std::string& path, std::string& error) {
    std::string spec = StripBuiltin(path);
    int w = 0, h = 0;
    char rest[64] = {};
    // sscanf returns 2 when no options follow, and rest then stays empty from its initialiser. The
    // width 63 leaves room for the terminator in the 64-byte buffer. Each side must lie between 1
    // and 8192.
    if (std::sscanf(spec.c_str(), "%dx%d%63s", &w, &h, rest) < 2 || w < 1 || h < 1 || w > 8192 || h > 8192) {
        error =
            "render texture '" + CutForMessage(path) + "' is not of the form builtin:<w>x<h>[:half][:depth]";
        return nullptr;
    }
    std::string opts = rest;
    auto fmt =
        opts.find(":half") != std::string::npos ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::ARGB32;
    return std::make_shared<RenderTexture>(w, h, opts.find(":depth") != std::string::npos ? 24 : 0, fmt);
}

// A number that a float holds.
bool ReadFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // Written as a negated comparison so that NaN fails too. 1e39 is a valid double but exceeds
    // the largest float, about 3.4e38, and is refused rather than converted.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// Takes 2 to 4 numbers; a missing z becomes 0 and a missing w becomes defaultW, so [1, 0.5] with
// defaultW 1 reads as (1, 0.5, 0, 1). On failure `out` is left untouched. Callers that need an
// exact length check the size themselves.
bool ReadVec4(const nlohmann::json& v, Vector4& out, float defaultW) {
    if (!v.is_array() || v.size() < 2 || v.size() > 4) return false;
    float f[4] = {0, 0, 0, defaultW};
    for (size_t i = 0; i < v.size(); ++i)
        if (!ReadFloat(v[i], f[i])) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// Works in stages: read the text, parse it, check the top-level keys, find the shader, then apply
// the values to a new material. The first problem ends the load with a null result, so a
// half-filled material never reaches the caller.
std::shared_ptr<void> LoadMaterial(Resources& res, const std::string& path, std::string& error) {
    std::string file = res.FilePath(path, "json", &error);
    if (file.empty()) return nullptr;
    std::string text, why;
    if (!ReadFileBounded(file, budget::kDataFileBytes, text, why)) {
        std::error_code ec;
        error = "material file '" + CutForMessage(path, budget::kEchoPathBytes) + ".json' " +
                (std::filesystem::exists(file, ec) ? why : std::string("not found"));
        return nullptr;
    }
    // Fills in `error` and returns an empty pointer, so each check can end with a single return.
    // `where` is a JSON pointer such as /properties/_Color; a line of 0 leaves the position out of
    // the message.
    auto fail = [&](const std::string& where, const std::string& what, int line = 0, int column = 0) {
        error = "material file '" + CutForMessage(path, budget::kEchoPathBytes) + ".json'" +
                (line > 0 ? " line " + std::to_string(line) + " column " + std::to_string(column) : "") +
                (where.empty() ? "" : " at " + where) + ": " + what;
        return std::shared_ptr<void>();
    };
    nlohmann::json j;
    JsonProblem problem;
    if (!ParseJson(text, j, problem))
        return fail(problem.pointer, problem.message, problem.line, problem.column);
    if (!j.is_object()) return fail("", "expected an object");
    static const char* kKeys[] = {
        "shader",  "color",  "renderQueue", "properties",        "floats",
        "vectors", "colors", "textures",    "mainTextureOffset", "mainTextureScale"};
    // Checked before anything is applied, so a misspelt key such as "colour" is reported instead
    // of being silently ignored.
    for (auto& [key, v] : j.items()) {
        bool known = false;
        for (auto* k : kKeys) known = known || key == k;
        if (!known) return fail("/" + JsonPointerEscape(key), "unknown key '" + CutForMessage(key) + "'");
    }
    if (!j.contains("shader") || !j["shader"].is_string())
        return fail("/shader", "a shader name is required");
    std::string shaderError;
    auto shader = Shader::Find(j["shader"].get<std::string>(), &shaderError);
    if (!shader) return fail("/shader", "shader " + shaderError);
    auto mat = std::make_shared<Material>(shader);
    mat->SetName(path);
    // The JSON library keeps object keys sorted, so values are applied in alphabetical order of
    // the keys, not in file order. "properties" is therefore handled before "textures" and
    // "vectors", whichever comes first in the text.
    for (auto& [key, v] : j.items()) {
        const std::string at = "/" + JsonPointerEscape(key);
        if (key == "shader") continue;
        if (key == "color") {
            Vector4 c;
            // ReadVec4 would accept two numbers, so the size test insists on at least r, g and b.
            // A missing alpha becomes 1.
            if (!ReadVec4(v, c, 1) || v.size() < 3) return fail(at, "expected [r, g, b] or [r, g, b, a]");
            mat->SetColor(Color(c.x, c.y, c.z, c.w));
        } else if (key == "renderQueue") {
            // The range is compared as a double before the cast to int, so a huge integer can't
            // wrap into the valid range. 2000.0 is refused, since the parser stores it as a
            // floating-point number.
            if (!v.is_number_integer() || v.get<double>() < 0 || v.get<double>() > 5000)
                return fail(at, "expected a whole number from 0 to 5000");
            mat->SetRenderQueue(static_cast<int>(v.get<double>()));
        } else if (key == "mainTextureOffset" || key == "mainTextureScale") {
            Vector4 o;
            if (!ReadVec4(v, o, 0) || v.size() != 2) return fail(at, "expected [x, y]");
            if (key == "mainTextureOffset")
                mat->SetMainTextureOffset({o.x, o.y});
            else
                mat->SetMainTextureScale({o.x, o.y});
        } else {
            if (!v.is_object()) return fail(at, "expected an object of property names");
            for (auto& [prop, pv] : v.items()) {
                const std::string where = at + "/" + JsonPointerEscape(prop);
                // Under "properties" the type of each value picks the setter: "Textures/Grid" sets
                // a texture, 0.25 a float and [1, 0.5, 0, 1] a vector. Under the other keys the
                // key decides, and a value of the wrong type is an error.
                if (key == "textures" || (key == "properties" && pv.is_string())) {
                    if (!pv.is_string()) return fail(where, "expected a texture path");
                    std::string why;
                    // Goes back through the same Resources, so built-in names work here as well. A
                    // texture that fails to load fails the whole material, with its reason passed
                    // on.
                    auto t = res.LoadAsset<Texture>(pv.get<std::string>(), &why);
                    if (!t) return fail(where, "missing texture: " + why);
                    mat->SetTexture(prop, t);
                } else if (pv.is_number() && (key == "floats" || key == "properties")) {
                    float f = 0;
                    if (!ReadFloat(pv, f)) return fail(where, "out of range: too large for a float");
                    mat->SetFloat(prop, f);
                } else if (key == "floats") {
                    return fail(where, "expected a number");
                } else {
                    Vector4 c;
                    // Only "vectors" fills a missing w with 0; the colour-like keys use 1, to be
                    // opaque. So [1, 0.5, 0] ends in 0 under "vectors" and in 1 under "colors" or
                    // "properties". A lone number under "colors" also lands here and is refused.
                    if (!ReadVec4(pv, c, key == "vectors" ? 0.0f : 1.0f))
                        return fail(where, key == "properties"
                                               ? "expected a number or an array of 3 or 4 numbers"
                                               : "expected an array of 2 to 4 numbers");
                    mat->SetVector(prop, c);
                }
            }
        }
    }
    return mat;
}

}  // namespace

// The names are the asset kinds that lookups go by: "RenderTexture" has to match the name in that
// type's AssetTraits.
void RegisterRenderAssetLoaders() {
    Resources::RegisterDefaultAssetLoader("Mesh", LoadMesh);
    Resources::RegisterDefaultAssetLoader("Texture", LoadTexture);
    Resources::RegisterDefaultAssetLoader("Material", LoadMaterial);
    Resources::RegisterDefaultAssetLoader("RenderTexture", LoadRenderTexture);
}

}  // namespace engine
