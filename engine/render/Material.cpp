/*
 * Stores property values by integer id and turns them, with the shader's defaults, into GL state
 * for a draw. The setters bump a stamp and write to one map, which the getters search before the
 * shader's defaults. Apply binds the program, uploads uniforms, binds textures and then sets
 * blending, depth and culling. The gldraw setters write to whichever program is bound, so per-draw
 * matrices have to follow Apply. Instantiate and Destroy count copies in the context's
 * GraphicsState.
 */
#include "engine/render/Material.h"

#include "engine/core/EngineContext.h"
#include "engine/render/Gl.h"
#include "engine/render/GlDraw.h"
#include "engine/render/GraphicsState.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace ShaderIds {
// Each function looks its id up on the first call and keeps it in a static, so later calls skip
// the name lookup.
#define ENGINE_SHADER_ID(Fn, Name)                        \
    int Fn() {                                            \
        static const int id = Shader::PropertyToID(Name); \
        return id;                                        \
    }
ENGINE_SHADER_ID(Color, "_Color")
ENGINE_SHADER_ID(MainTex, "_MainTex")
ENGINE_SHADER_ID(MainTexST, "_MainTex_ST")
ENGINE_SHADER_ID(ObjectToWorld, "_ObjectToWorld")
ENGINE_SHADER_ID(MatrixVP, "_MatrixVP")
ENGINE_SHADER_ID(CameraPos, "_WorldSpaceCameraPos")
ENGINE_SHADER_ID(LightDir, "_LightDir")
ENGINE_SHADER_ID(LightColor, "_LightColor")
ENGINE_SHADER_ID(Ambient, "_Ambient")
ENGINE_SHADER_ID(InPlace, "_InPlace")
ENGINE_SHADER_ID(Time, "_Time")
#undef ENGINE_SHADER_ID
}  // namespace ShaderIds

namespace {
GLenum Factor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

// GL rejects a glUniform call that does not match the declared type, so the type picks the call
// and surplus components are dropped: (1, 0.5, 0, 1) reaches a vec3 as 1, 0.5, 0. Types not
// listed, such as matrices, are left untouched.
void SetUniform(const Shader::Uniform& u, const Vector4& v) {
    switch (u.type) {
        case GL_FLOAT:
            glUniform1f(u.location, v.x);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(u.location, v.x, v.y);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(u.location, v.x, v.y, v.z);
            break;
        case GL_FLOAT_VEC4:
            glUniform4f(u.location, v.x, v.y, v.z, v.w);
            break;
        case GL_INT:
        case GL_BOOL:
            glUniform1i(u.location, static_cast<int>(v.x));
            break;
        default:
            break;
    }
}
}  // namespace

namespace gldraw {
void ApplyBlend(const BlendState& b) {
    if (!b.enabled) {
        glDisable(GL_BLEND);
        // Equation and factors have no effect while blending is off, so they are left as they
        // were.
        return;
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(Factor(b.srcColor), Factor(b.dstColor), Factor(b.srcAlpha), Factor(b.dstAlpha));
}
// A shader without this uniform is skipped silently, so callers can offer the same matrices to any
// shader. GL_FALSE means the array is read as column-major.
void SetMatrix(const Shader& s, int id, const Matrix4x4& m) {
    if (auto* u = s.FindUniform(id)) glUniformMatrix4fv(u->location, 1, GL_FALSE, m.m);
}
void SetVector(const Shader& s, int id, Vector4 v) {
    if (auto* u = s.FindUniform(id)) SetUniform(*u, v);
}
}  // namespace gldraw

Material::Material(std::shared_ptr<Shader> shader) {
    SetShader(std::move(shader));
}

// Takes over the new shader's queue, so a custom SetRenderQueue has to come after this call.
// Stored property values stay, and the name is taken only when none is set yet.
void Material::SetShader(std::shared_ptr<Shader> s) {
    stamp_.Bump();
    shader_ = std::move(s);
    if (shader_) {
        queue_ = shader_->renderQueue();
        if (name_.empty()) name_ = shader_->name();
    }
}

// The copy has its own value map but shares the textures through their pointers. A source named
// "Ball" gives "Ball (Instance)".
std::shared_ptr<Material> Material::Instantiate(const Material& source) {
    auto m = std::make_shared<Material>(source);
    m->instance_ = true;
    m->name_ = source.name_ + " (Instance)";
    Ctx().graphics().materialsCreated++;
    return m;
}

void Material::Destroy(std::shared_ptr<Material>& m) {
    if (!m) return;
    if (m->instance_) {
        m->instance_ = false;  // a second Destroy through another holder does not count twice
        Ctx().graphics().materialsReleased++;
    }
    // Only the caller's pointer is reset; the material lives on while another holder keeps it.
    m.reset();
}

int Material::instancesCreated() {
    // Find returns null when no context is current, and the count then reads 0.
    auto* s = GraphicsState::Find();
    return s ? s->materialsCreated : 0;
}
int Material::instancesReleased() {
    auto* s = GraphicsState::Find();
    return s ? s->materialsReleased : 0;
}

void Material::SetFloat(int id, float v) {
    stamp_.Bump();
    auto& val = values_[id];
    val.kind = Value::Kind::Float;
    // A float sits in x, so GetVector on the same id gives (v, 0, 0, 0) and GetFloat on a vector
    // gives its x.
    val.v = {v, 0, 0, 0};
}

// The material's own value wins, then the shader's default, then 0.
float Material::GetFloat(int id) const {
    if (auto it = values_.find(id); it != values_.end()) return it->second.v.x;
    if (shader_)
        if (auto d = shader_->defaults().find(id); d != shader_->defaults().end()) return d->second.value.x;
    return 0;
}

void Material::SetVector(int id, Vector4 v) {
    stamp_.Bump();
    auto& val = values_[id];
    val.kind = Value::Kind::Vector;
    val.v = v;
}

Vector4 Material::GetVector(int id) const {
    if (auto it = values_.find(id); it != values_.end()) return it->second.v;
    if (shader_)
        if (auto d = shader_->defaults().find(id); d != shader_->defaults().end()) return d->second.value;
    return {};
}

// A null texture is stored as an entry: HasProperty then reports true, but Apply still falls back
// to the default texture.
void Material::SetTexture(int id, std::shared_ptr<Texture> t) {
    stamp_.Bump();
    auto& val = values_[id];
    val.kind = Value::Kind::Texture;
    val.texture = std::move(t);
}

// Unlike GetFloat and GetVector, this does not consult the shader's defaults. Null means Apply
// will choose the fallback.
std::shared_ptr<Texture> Material::GetTexture(int id) const {
    if (auto it = values_.find(id); it != values_.end()) return it->second.texture;
    return nullptr;
}

bool Material::HasProperty(int id) const {
    if (values_.count(id)) return true;
    return shader_ && (shader_->defaults().count(id) || shader_->FindUniform(id));
}

// White stands in when neither the material nor the shader's defaults hold the colour; GetColor
// alone would return an empty vector.
Color Material::color() const {
    if (!values_.count(ShaderIds::Color()) && !(shader_ && shader_->defaults().count(ShaderIds::Color())))
        return Color::white();
    return GetColor(ShaderIds::Color());
}
void Material::SetColor(Color c) {
    SetColor(ShaderIds::Color(), c);
}
std::shared_ptr<Texture> Material::mainTexture() const {
    return GetTexture(ShaderIds::MainTex());
}
void Material::SetMainTexture(std::shared_ptr<Texture> t) {
    SetTexture(ShaderIds::MainTex(), std::move(t));
}

// Fails before any blend, depth or texture state is touched, so a caller can simply skip the draw
// on false.
bool Material::Apply(const Texture* mainTexOverride) const {
    if (!shader_ || !shader_->Bind()) return false;
    // Uniform values stay in the program between draws. Defaults are therefore sent again each
    // time, or a value left by another material with the same shader would show through.
    Shader& s = *shader_;
    // Defaults first, then this material's values.
    for (auto& [id, d] : s.defaults())
        if (d.kind != ShaderPropertyDefault::Kind::Texture && !values_.count(id))
            if (auto* u = s.FindUniform(id)) SetUniform(*u, d.value);
    // Values whose uniform the shader lacks are skipped, so they can stay stored across a change
    // of shader.
    for (auto& [id, v] : values_)
        if (v.kind != Value::Kind::Texture)
            if (auto* u = s.FindUniform(id)) SetUniform(*u, v.v);
    // Scale goes in xy and offset in zw: scale (2, 2) with offset (0.5, 0) sends (2, 2, 0.5, 0).
    // Coming after the loop, it overrides a "_MainTex_ST" set as a plain vector.
    if (auto* u = s.FindUniform(ShaderIds::MainTexST()))
        SetUniform(*u, {scale_.x, scale_.y, offset_.x, offset_.y});
    for (auto& [id, u] : s.samplers()) {
        const Texture* tex = nullptr;
        // Holds the fallback texture alive until it is bound, since tex is only a raw pointer.
        std::shared_ptr<Texture> keep;
        if (id == ShaderIds::MainTex() && mainTexOverride) {
            tex = mainTexOverride;
        } else if (auto it = values_.find(id); it != values_.end() && it->second.texture) {
            tex = it->second.texture.get();
        } else {
            // Last choice: the texture named by the shader's default, or "white" if it declares
            // none.
            auto d = s.defaults().find(id);
            keep = Texture::Named(d != s.defaults().end() ? d->second.texture : "white");
            tex = keep.get();
        }
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
        glBindTexture(GL_TEXTURE_2D, tex->glHandle());
    }
    // Leaves unit 0 active, so later texture binds that do not choose a unit land there.
    glActiveTexture(GL_TEXTURE0);

    const BlendState blend = blendState();
    // An opaque shader moved to queue 3000 is blended by blendState, so its depth writes are
    // turned off or it would hide what is drawn behind it later. A shader with its own blend keeps
    // its own zWrite setting.
    const bool zwrite = s.zWrite() && !(isTransparent() && !s.blend().enabled);
    gldraw::ApplyBlend(blend);
    glDepthMask(zwrite ? GL_TRUE : GL_FALSE);
    // With the depth test disabled GL also writes no depth, whatever the mask above says.
    if (s.depthFunc() == GL_ALWAYS) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(s.depthFunc());
    }
    if (s.cullFace()) {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cullFace());
    } else {
        glDisable(GL_CULL_FACE);
    }
    return true;
}

BlendState Material::blendState() const {
    if (!shader_) return {};
    BlendState blend = shader_->blend();
    // A blend declared by the shader is kept. The alpha channel uses One as source factor so that
    // coverage adds up: 0.5 drawn over 0.5 stores 0.5 + 0.5 * 0.5 = 0.75.
    if (isTransparent() && !blend.enabled)
        blend = {true, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendFactor::One,
                 BlendFactor::OneMinusSrcAlpha};
    return blend;
}

bool Material::ReplacesWhatItCovers(const Mesh& mesh) const {
    if (!shader_) return false;
    const BlendState b = blendState();
    if (!b.enabled) return true;
    // source * 1 + destination * 0 for the colour, 1 + destination * 0 for the alpha: exact.
    const bool alphaBlend = b.srcColor == BlendFactor::SrcAlpha &&
                            b.dstColor == BlendFactor::OneMinusSrcAlpha &&
                            (b.srcAlpha == BlendFactor::One || b.srcAlpha == BlendFactor::SrcAlpha) &&
                            b.dstAlpha == BlendFactor::OneMinusSrcAlpha;
    // The comparison is exact on purpose of the contract: at alpha 0.999 a little of the old texel
    // still shows. The id is checked first because a negative one means the shader names no alpha
    // property.
    if (!alphaBlend || shader_->alphaProperty() < 0 || GetColor(shader_->alphaProperty()).a != 1.0f)
        return false;
    // A mesh without colours passes, because Mesh::Upload fills missing ones with white.
    for (const Color& c : mesh.colors)
        if (c.a != 1.0f) return false;
    return true;
}

}  // namespace engine
