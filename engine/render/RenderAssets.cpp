// Asset loaders of the renderer's kinds, installed into every Resources:
//   "Mesh":     "builtin:sphere" (or plain "sphere"), cube, plane, quad, cylinder
//   "Texture":  "builtin:white" | clear | black | gray, else assets/<path>.png
//   "Material": assets/<path>.json, e.g. assets/Materials/Ground.json:
//     {"shader": "App/Ground", "color": [0.8, 0.8, 0.8, 1], "renderQueue": 2000,
//      "floats": {"_Value": 0.5}, "vectors": {"_MaskRect": [-10, -10, 20, 20]},
//      "colors": {"_Tint": [1, 0, 0]}, "textures": {"_MainTex": "Textures/Grid"},
//      "mainTextureOffset": [0, 0], "mainTextureScale": [1, 1]}
//   "RenderTexture": "builtin:<w>x<h>[:half][:depth]" makes a target (cached by
//                                      path like every asset: one spec names one target).
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {

std::string StripBuiltin(const std::string& path) {
    const std::string prefix = "builtin:";
    return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
}

std::shared_ptr<void> LoadMesh(Resources&, const std::string& path, std::string& error) {
    auto mesh = Mesh::Primitive(StripBuiltin(path));
    if (!mesh) error = "unknown mesh '" + path + "' (built-in meshes: sphere, cube, plane, quad, cylinder)";
    return mesh;
}

std::shared_ptr<void> LoadTexture(Resources& res, const std::string& path, std::string& error) {
    if (path.rfind("builtin:", 0) == 0) {
        std::string name = StripBuiltin(path);
        if (name != "white" && name != "clear" && name != "black" && name != "gray") {
            error = "unknown built-in texture '" + path + "' (white, clear, black, gray)";
            return nullptr;
        }
        return Texture::Named(name);
    }
    std::string file = res.FilePath(path, "png", &error);
    if (file.empty()) return nullptr;
    std::shared_ptr<Texture> t = Texture2D::LoadPng(file, error);
    return t;
}

std::shared_ptr<void> LoadRenderTexture(Resources&, const std::string& path, std::string& error) {
    std::string spec = StripBuiltin(path);
    int w = 0, h = 0;
    char rest[64] = {};
    if (std::sscanf(spec.c_str(), "%dx%d%63s", &w, &h, rest) < 2 || w < 1 || h < 1 || w > 8192 || h > 8192) {
        error = "render texture '" + path + "' is not of the form builtin:<w>x<h>[:half][:depth]";
        return nullptr;
    }
    std::string opts = rest;
    auto fmt = opts.find(":half") != std::string::npos ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::ARGB32;
    return std::make_shared<RenderTexture>(w, h, opts.find(":depth") != std::string::npos ? 24 : 0, fmt);
}

bool ReadVec4(const nlohmann::json& v, Vector4& out, float defaultW) {
    if (!v.is_array() || v.size() < 2 || v.size() > 4) return false;
    float f[4] = {0, 0, 0, defaultW};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        f[i] = v[i].get<float>();
    }
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

std::shared_ptr<void> LoadMaterial(Resources& res, const std::string& path, std::string& error) {
    std::string file = res.FilePath(path, "json", &error);
    if (file.empty()) return nullptr;
    std::ifstream in(file);
    if (!in) {
        error = "material file " + path + ".json not found";
        return nullptr;
    }
    const std::string where = path + ".json";
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = where + ": malformed JSON: " + e.what();
        return nullptr;
    }
    if (!j.is_object()) {
        error = where + ": a material file holds a JSON object";
        return nullptr;
    }
    auto fail = [&](const std::string& key, const std::string& what) {
        error = where + ": \"" + key + "\" " + what;
        return nullptr;
    };
    if (!j.contains("shader") || !j["shader"].is_string()) return fail("shader", "must name a shader");
    auto shader = Shader::Find(j["shader"].get<std::string>());
    if (!shader) return fail("shader", "names a missing shader '" + j["shader"].get<std::string>() + "'");
    auto mat = std::make_shared<Material>(shader);
    mat->SetName(path);
    for (auto& [key, v] : j.items()) {
        if (key == "shader") continue;
        if (key == "color") {
            Vector4 c;
            if (!ReadVec4(v, c, 1) || v.size() < 3) return fail(key, "must be [r, g, b] or [r, g, b, a]");
            mat->SetColor(Color(c.x, c.y, c.z, c.w));
        } else if (key == "renderQueue") {
            if (!v.is_number_integer()) return fail(key, "must be a whole number");
            mat->SetRenderQueue(v.get<int>());
        } else if (key == "mainTextureOffset" || key == "mainTextureScale") {
            Vector4 o;
            if (!ReadVec4(v, o, 0) || v.size() != 2) return fail(key, "must be [x, y]");
            if (key == "mainTextureOffset") mat->SetMainTextureOffset({o.x, o.y});
            else mat->SetMainTextureScale({o.x, o.y});
        } else if (key == "floats" || key == "vectors" || key == "colors" || key == "textures") {
            if (!v.is_object()) return fail(key, "must be an object of property names");
            for (auto& [prop, pv] : v.items()) {
                const std::string at = key + "/" + prop;
                if (key == "floats") {
                    if (!pv.is_number()) return fail(at, "must be a number");
                    mat->SetFloat(prop, pv.get<float>());
                } else if (key == "textures") {
                    if (!pv.is_string()) return fail(at, "must be a texture path");
                    std::string why;
                    auto t = res.LoadAsset<Texture>(pv.get<std::string>(), &why);
                    if (!t) return fail(at, "names a missing texture: " + why);
                    mat->SetTexture(prop, t);
                } else {
                    Vector4 c;
                    if (!ReadVec4(pv, c, key == "colors" ? 1.0f : 0.0f)) return fail(at, "must be an array of 2 to 4 numbers");
                    mat->SetVector(prop, c);
                }
            }
        } else {
            return fail(key, "is not a material key (shader, color, renderQueue, floats, vectors, colors, textures, "
                             "mainTextureOffset, mainTextureScale)");
        }
    }
    return mat;
}

struct RenderAssetLoaders {
    RenderAssetLoaders() {
        Resources::RegisterDefaultAssetLoader("Mesh", LoadMesh);
        Resources::RegisterDefaultAssetLoader("Texture", LoadTexture);
        Resources::RegisterDefaultAssetLoader("Material", LoadMaterial);
        Resources::RegisterDefaultAssetLoader("RenderTexture", LoadRenderTexture);
    }
};
const RenderAssetLoaders g_renderAssetLoaders;

}  // namespace

}  // namespace engine
