/*
 * Copies textures to render targets and draws materials over all or part of them. Blit without a
 * material tries a framebuffer blit first and falls back to a textured quad; CopyRect and the
 * material versions go through DrawWith, which makes the target active, applies the material and
 * draws the device's shared quad. BlitState has to run before DrawWith, which sets only part of
 * that state itself. A null destination means the screen target throughout.
 */
#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/render/Gl.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GlDraw.h"

namespace engine {

namespace gldraw {
void DrawQuad(float u0, float v0, float u1, float v1) {
    EngineContext& ctx = Ctx();
    if (!ctx.hasGraphicsDevice()) return;
    const GlDevice::BlitQuad& q = ctx.device().blitQuad();
    // Maps 0..1 to clip space -1..1: u0 = 0.25 gives x0 = -0.5.
    float x0 = u0 * 2 - 1, y0 = v0 * 2 - 1, x1 = u1 * 2 - 1, y1 = v1 * 2 - 1;
    // Strip order: bottom left, bottom right, top left, top right. Each vertex is x, y, z, u, v,
    // matching the attribute layout set up in blitQuad.
    const float verts[20] = {x0, y0, 0, u0, v0, x1, y0, 0, u1, v0, x0, y1, 0, u0, v1, x1, y1, 0, u1, v1};
    glBindVertexArray(q.vao);
    glBindBuffer(GL_ARRAY_BUFFER, q.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof verts, verts);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}
}  // namespace gldraw

namespace {

Material* CopyMaterial() {
    // Made once and never deleted, so no static destructor touches it at exit. A failed shader
    // lookup is not remembered, and the next call tries again.
    static std::shared_ptr<Material>* m = nullptr;
    if (!m) {
        auto s = Shader::Find("Hidden/Blit");
        if (!s) return nullptr;
        m = new std::shared_ptr<Material>(std::make_shared<Material>(s));
    }
    return m->get();
}

void BindTarget(RenderTexture* dst) {
    RenderTexture::SetActive(dst);
}

void TargetSize(RenderTexture* dst, int& w, int& h) {
    if (dst) {
        w = dst->width(), h = dst->height();
    } else if (GlDevice* dev = Ctx().hasGraphicsDevice() ? &Ctx().device() : nullptr) {
        // Called for its side effect: it brings the target to the current resolution, so the sizes
        // read next are up to date.
        dev->screenFramebuffer();
        w = dev->screenWidth(), h = dev->screenHeight();
    } else {
        // One rather than zero, because DrawWith divides by these sizes.
        w = h = 1;
    }
}

void BlitState() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Draws mat over the uv rectangle of dst with src as "_MainTex".
void DrawWith(const Texture* src, RenderTexture* dst, Material& mat, Rect uv, bool inPlace) {
    BindTarget(dst);
    int w, h;
    TargetSize(dst, w, h);
    // When Apply fails nothing is drawn, but dst is already the active target.
    if (!mat.Apply(src)) return;
    const Shader& s = *mat.shader();
    // Written on every draw, zero included, because a program keeps its uniform values between
    // draws.
    gldraw::SetVector(s, ShaderIds::InPlace(), {inPlace ? 1.0f : 0.0f, 0, 0, 0});
    // Repeated after Apply so that no depth or cull state set by the material affects the quad.
    // Blending stays as Apply left it unless drawing in place.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (inPlace) gldraw::ApplyBlend(s.inPlaceBlend());
    bool full = uv.x <= 0 && uv.y <= 0 && uv.xMax() >= 1 && uv.yMax() >= 1;
    if (!full) {
        const Graphics::TexelRect t = Graphics::RegionTexels(uv, w, h);
        if (t.empty()) return;
        const int x0 = t.x0, y0 = t.y0, x1 = t.x1, y1 = t.y1;
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        // Snap the quad to whole texels so that the scissor cuts nothing it covers.
        gldraw::DrawQuad(float(x0) / w, float(y0) / h, float(x1) / w, float(y1) / h);
        glDisable(GL_SCISSOR_TEST);
    } else {
        gldraw::DrawQuad();
    }
    gl::Check("Graphics::Blit");
}

bool FramebufferBlit(RenderTexture* src, RenderTexture* dst) {
    bool dstFloat = dst && dst->isFloat();
    // A mixed float and 8-bit pair is left to Blit's quad draw. A null dst counts as 8-bit, since
    // the screen target is GL_RGBA8.
    if (src->isFloat() != dstFloat) return false;
    int w, h;
    TargetSize(dst, w, h);
    GLuint dstFbo =
        dst ? dst->framebuffer() : (Ctx().hasGraphicsDevice() ? Ctx().device().screenFramebuffer() : 0);
    // The scissor test clips framebuffer blits too, so one left enabled would cut the copy.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dstFbo);
    bool same = src->width() == w && src->height() == h;
    glBlitFramebuffer(0, 0, src->width(), src->height(), 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    // Read and draw were bound separately above; this makes dst the one active target again.
    BindTarget(dst);
    return gl::Check("Graphics::Blit (framebuffer)");
}

}  // namespace

// Rounds outward, then clips. With w = 100, a uv range of 0.255 to 0.355 covers 25.5 to 35.5 and
// gives x0 = 25, x1 = 36.
Graphics::TexelRect Graphics::RegionTexels(Rect uv, int w, int h) {
    return {std::clamp(static_cast<int>(std::floor(uv.x * w)), 0, w),
            std::clamp(static_cast<int>(std::floor(uv.y * h)), 0, h),
            std::clamp(static_cast<int>(std::ceil(uv.xMax() * w)), 0, w),
            std::clamp(static_cast<int>(std::ceil(uv.yMax() * h)), 0, h)};
}

void Graphics::Blit(Texture* src, RenderTexture* dst) {
    if (!src || !gl::HasContext() || static_cast<Texture*>(dst) == src) return;
    if (auto* rt = dynamic_cast<RenderTexture*>(src); rt && FramebufferBlit(rt, dst)) return;
    Material* copy = CopyMaterial();
    if (!copy) return;
    BlitState();
    DrawWith(src, dst, *copy, Rect(0, 0, 1, 1), false);
}

void Graphics::CopyRect(Texture* src, Rect r, RenderTexture* dst) {
    if (!src || !gl::HasContext() || static_cast<Texture*>(dst) == src) return;
    // Separate from CopyMaterial's, because the scale and offset set below persist and would shift
    // later plain blits.
    static std::shared_ptr<Material>* part = nullptr;
    if (!part) {
        auto s = Shader::Find("Hidden/Blit");
        if (!s) return;
        part = new std::shared_ptr<Material>(std::make_shared<Material>(s));
    }
    Material& m = **part;
    float w = static_cast<float>(src->width()), h = static_cast<float>(src->height());
    // For a source 256 wide, r.x = 64 and r.width = 32 give scale 0.125 and offset 0.25, so the
    // quad's 0..1 reads 0.25..0.375.
    m.SetMainTextureScale({r.width / w, r.height / h});
    m.SetMainTextureOffset({r.x / w, r.y / h});
    BlitState();
    DrawWith(src, dst, m, Rect(0, 0, 1, 1), false);
}

void Graphics::Blit(Texture* src, RenderTexture* dst, Material& mat) {
    BlitRegion(src, dst, mat, Rect(0, 0, 1, 1));
}

void Graphics::BlitRegion(Texture* src, RenderTexture* dst, Material& mat, Rect uvRect) {
    if (!gl::HasContext()) return;
    BlitState();
    if (src && static_cast<Texture*>(dst) == src) {
        if (mat.shader() && mat.shader()->supportsInPlace()) {
            // The target cannot be sampled while drawn into: "_MainTex" reads transparent black.
            DrawWith(Texture::ClearTexture().get(), dst, mat, uvRect, true);
            return;
        }
        // The copy has dst's size and format, so FramebufferBlit accepts the pair and copies texel
        // for texel. dst cannot be null here, as it equals a non-null src.
        auto copy = RenderTexture::GetTemporary(dst->width(), dst->height(), 0, dst->format());
        FramebufferBlit(dst, copy.get());
        BlitState();
        DrawWith(copy.get(), dst, mat, uvRect, false);
        RenderTexture::ReleaseTemporary(copy);
        RenderTexture::SetActive(dst);
        return;
    }
    // With no source, "_MainTex" reads white, which leaves a shader that multiplies by it
    // unchanged.
    DrawWith(src ? src : Texture::WhiteTexture().get(), dst, mat, uvRect, false);
}

}  // namespace engine
