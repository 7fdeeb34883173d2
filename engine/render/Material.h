#pragma once
// A shader with its property values (colours, vectors, floats, textures) and a render queue.
// Properties not set take the defaults that the shader declares. Views that change their own
// material properties work on counted per-object copies (Instantiate / Destroy).
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/ChangeStamp.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Fields.h"

namespace engine {

class Mesh;

class Material {
  public:
    explicit Material(std::shared_ptr<Shader> shader);
    // Plain copy (not counted); use Instantiate for a per-object copy.
    Material(const Material& other) = default;
    Material& operator=(const Material&) = delete;

    // A counted per-object copy of `source`.
    static std::shared_ptr<Material> Instantiate(const Material& source);
    // Releases a copy made by Instantiate (counted) and resets m; other materials are only reset.
    static void Destroy(std::shared_ptr<Material>& m);
    // Counters of the current context.
    static int instancesCreated();
    static int instancesReleased();

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    bool isInstance() const { return instance_; }

    void SetColor(int id, Color c) { SetVector(id, {c.r, c.g, c.b, c.a}); }
    Color GetColor(int id) const {
        Vector4 v = GetVector(id);
        return {v.x, v.y, v.z, v.w};
    }
    void SetFloat(int id, float v);
    float GetFloat(int id) const;
    void SetVector(int id, Vector4 v);
    Vector4 GetVector(int id) const;
    void SetTexture(int id, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(int id) const;
    bool HasProperty(int id) const;

    void SetColor(const std::string& n, Color c) { SetColor(Shader::PropertyToID(n), c); }
    Color GetColor(const std::string& n) const { return GetColor(Shader::PropertyToID(n)); }
    void SetFloat(const std::string& n, float v) { SetFloat(Shader::PropertyToID(n), v); }
    float GetFloat(const std::string& n) const { return GetFloat(Shader::PropertyToID(n)); }
    void SetVector(const std::string& n, Vector4 v) { SetVector(Shader::PropertyToID(n), v); }
    Vector4 GetVector(const std::string& n) const { return GetVector(Shader::PropertyToID(n)); }
    void SetTexture(const std::string& n, std::shared_ptr<Texture> t) {
        SetTexture(Shader::PropertyToID(n), std::move(t));
    }
    std::shared_ptr<Texture> GetTexture(const std::string& n) const {
        return GetTexture(Shader::PropertyToID(n));
    }
    bool HasProperty(const std::string& n) const { return HasProperty(Shader::PropertyToID(n)); }

    // The main colour "_Color".
    Color color() const;
    void SetColor(Color c);
    // The main texture "_MainTex" and its offset and scale (the uniform "_MainTex_ST").
    std::shared_ptr<Texture> mainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> t);
    Vector2 mainTextureOffset() const { return offset_; }
    void SetMainTextureOffset(Vector2 o) {
        offset_ = o;
        stamp_.Bump();
    }
    Vector2 mainTextureScale() const { return scale_; }
    void SetMainTextureScale(Vector2 s) {
        scale_ = s;
        stamp_.Bump();
    }

    // 3000 and above draw after the opaque queues, alpha-blended and sorted back to front.
    int renderQueue() const { return queue_; }
    void SetRenderQueue(int q) {
        queue_ = q;
        stamp_.Bump();
    }
    bool isTransparent() const { return queue_ >= 3000; }

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> s);

    // The blend a draw uses: the shader's, or alpha blending for a transparent queue.
    BlendState blendState() const;
    // True when a draw of `mesh` with this material sets every texel it covers to a value of its
    // own, whatever the texel held: blending off, or alpha blending of fragments whose alpha is
    // exactly 1 (the shader names its alpha property, the property's alpha is 1 and the mesh
    // has no vertex alpha below 1).
    bool ReplacesWhatItCovers(const Mesh& mesh) const;

    // Binds the program, its property values and render state for a draw. `mainTexOverride`
    // replaces "_MainTex" for this draw only (blits). Returns false when the shader is unusable.
    bool Apply(const Texture* mainTexOverride = nullptr) const;

    struct Value {
        enum class Kind { Float, Vector, Texture } kind = Kind::Float;
        Vector4 v;
        std::shared_ptr<Texture> texture;
    };
    const std::unordered_map<int, Value>& values() const { return values_; }
    // Changes with every setter (shader, properties, texture placement, queue).
    uint64_t stamp() const { return stamp_.value(); }

  private:
    std::shared_ptr<Shader> shader_;
    std::string name_;
    std::unordered_map<int, Value> values_;
    int queue_ = 2000;
    Vector2 offset_{0, 0}, scale_{1, 1};
    bool instance_ = false;
    ChangeStamp stamp_;
};

template <>
struct AssetTraits<Material> {
    static constexpr const char* name = "Material";
};

// Ids of the properties the engine sets itself.
namespace ShaderIds {
int Color();
int MainTex();
int MainTexST();
int ObjectToWorld();
int MatrixVP();
int CameraPos();
int LightDir();
int LightColor();
int Ambient();
int InPlace();
int Time();
}  // namespace ShaderIds

}  // namespace engine
