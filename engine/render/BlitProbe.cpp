#include "engine/render/BlitProbe.h"

#include "engine/render/Gl.h"
#include "engine/render/GlDraw.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {
// Keeps a fragment only where the two textures (the size of the target) differ in a bit of the
// texel under it; nothing is written, the query counts what is kept.
const char* kDifferVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
void main() { gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
)";
const char* kDifferFragment = R"(#version 300 es
precision highp float;
precision highp int;
//! cull off
//! ztest always
//! zwrite off
uniform highp sampler2D _MainTex;
uniform highp sampler2D _OtherTex;
out vec4 fragColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    uvec4 a = floatBitsToUint(texelFetch(_MainTex, p, 0));
    uvec4 b = floatBitsToUint(texelFetch(_OtherTex, p, 0));
    if (all(equal(a, b))) discard;
    fragColor = vec4(1.0);
}
)";

Material& DifferMaterial() {
    static auto* m =
        new Material(std::make_shared<Shader>("Hidden/TexelsDiffer", kDifferVertex, kDifferFragment));
    return *m;
}

int OtherTexId() {
    static const int id = Shader::PropertyToID("_OtherTex");
    return id;
}
}  // namespace

BlitProbe::Scratch BlitProbe::Scratch::For(const RenderTexture& target) {
    Scratch s;
    if (!gl::HasContext()) return s;
    s.copy = std::make_shared<RenderTexture>(target.width(), target.height(), 0, target.format());
    s.compare =
        std::make_shared<RenderTexture>(target.width(), target.height(), 0, RenderTextureFormat::ARGB32);
    s.copy->framebuffer();  // the device objects too, now
    s.compare->framebuffer();
    DifferMaterial().shader()->Bind();
    return s;
}

bool BlitProbe::Scratch::fits(const RenderTexture& target) const {
    return copy && compare && copy->width() == target.width() && copy->height() == target.height() &&
           copy->format() == target.format() && compare->width() == target.width() &&
           compare->height() == target.height();
}

BlitProbe::~BlitProbe() {
    if (query_ && generation_ == gl::ContextGeneration()) glDeleteQueries(1, &query_);
}

bool BlitProbe::Start(const std::shared_ptr<RenderTexture>& target, Material& mat, Rect uvRect,
                      const Scratch& scratch) {
    if (pending_ || !target || !gl::HasContext() || !mat.shader() || !mat.shader()->supportsInPlace() ||
        !scratch.fits(*target) || !DifferMaterial().shader()->isValid())
        return false;
    const int w = target->width(), h = target->height();
    const Graphics::TexelRect t = Graphics::RegionTexels(uvRect, w, h);
    pending_ = true;
    answered_ = t.empty();
    if (answered_) return true;
    if (!query_ || generation_ != gl::ContextGeneration()) {
        generation_ = gl::ContextGeneration();
        glGenQueries(1, &query_);
    }
    RenderTexture* const wasActive = RenderTexture::active();

    // The region, texel for texel, then the blit on the copy: the same draw over the same
    // texels, so each texel of the copy becomes what the real blit would make of it.
    RenderTexture* const copy = scratch.copy.get();
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy->framebuffer());
    glBlitFramebuffer(t.x0, t.y0, t.x1, t.y1, t.x0, t.y0, t.x1, t.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    Graphics::BlitRegion(copy, copy, mat, uvRect);

    // Count the texels where the copy and the target now differ, writing nothing.
    RenderTexture::SetActive(scratch.compare.get());
    Material& differ = DifferMaterial();
    differ.SetTexture(OtherTexId(), target);
    if (differ.Apply(copy)) {
        glDisable(GL_BLEND);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_SCISSOR_TEST);
        glScissor(t.x0, t.y0, t.x1 - t.x0, t.y1 - t.y0);
        glBeginQuery(GL_ANY_SAMPLES_PASSED, query_);
        gldraw::DrawQuad(float(t.x0) / w, float(t.y0) / h, float(t.x1) / w, float(t.y1) / h);
        glEndQuery(GL_ANY_SAMPLES_PASSED);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    } else {
        pending_ = false;  // the comparison cannot be drawn: no answer
    }
    differ.SetTexture(OtherTexId(), nullptr);
    RenderTexture::SetActive(wasActive);
    gl::Check("BlitProbe::Start");
    return pending_;
}

bool BlitProbe::Poll(bool& changes) {
    if (!pending_) return false;
    if (answered_) {
        changes = false;
        pending_ = false;
        return true;
    }
    if (generation_ != gl::ContextGeneration()) {
        pending_ = false;  // the device was made anew: the question is gone
        return false;
    }
    GLuint available = 0;
    glGetQueryObjectuiv(query_, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) return false;
    GLuint any = 0;
    glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &any);
    changes = any != 0;
    pending_ = false;
    return true;
}

}  // namespace engine
