/*
 * Draws into textures by pairing each colour texture with a framebuffer and an optional depth
 * buffer. GL objects are made late: framebuffer() asks for the texture handle first, and
 * EnsureCreated builds the whole set while no handle exists. The current target is a raw pointer
 * in GraphicsState, which also holds the pool behind GetTemporary and ReleaseTemporary. Work that
 * binds another framebuffer for its own use, such as creation or Clear, ends by binding the active
 * target again, so callers keep drawing where they were.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/render/Gl.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GraphicsState.h"

namespace engine {

namespace {
constexpr size_t kMaxPooledTemporaries = 8;
}

RenderTexture::RenderTexture(int w, int h, int depthBits, RenderTextureFormat f)
    : Texture(std::max(1, w), std::max(1, h)), format_(f), depth_(depthBits) {}

// The active target is a plain pointer, so it is cleared here before the object goes; a later
// Bind(active()) would otherwise use freed memory.
RenderTexture::~RenderTexture() {
    if (auto* s = GraphicsState::Find(); s && s->active == this) s->active = nullptr;
    Release();
}

// Frees only the framebuffer and depth buffer, not the colour texture in handle_. Names from an
// earlier context generation are dropped without a delete, since the same numbers may now belong
// to other objects in the new context.
void RenderTexture::Release() const {
    if (generation_ == gl::ContextGeneration()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    }
    fbo_ = depthRb_ = 0;
}

void RenderTexture::EnsureCreated() const {
    if (handle_) return;
    fbo_ = depthRb_ = 0;
    glGenTextures(1, &handle_);
    glBindTexture(GL_TEXTURE_2D, handle_);
    // Immutable storage with a single mip level: the size and format of this texture cannot change
    // afterwards.
    glTexStorage2D(GL_TEXTURE_2D, 1, format_ == RenderTextureFormat::ARGBHalf ? GL_RGBA16F : GL_RGBA8, width_,
                   height_);
    ApplySampling();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, handle_, 0);
    if (depth_ > 0) {
        glGenRenderbuffers(1, &depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
        // Depth has two sizes: a request of 1 to 16 bits gets 16, and anything above, such as 32,
        // gets 24. Zero or less makes no depth buffer.
        glRenderbufferStorage(GL_RENDERBUFFER, depth_ > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                              width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE && EngineContext::HasCurrent())
        Ctx().log.Error("[RenderTexture] " + std::to_string(width_) + "x" + std::to_string(height_) +
                        (isFloat() ? " half float" : " RGBA8") + " framebuffer is incomplete");
    // A new target starts transparent black.
    glViewport(0, 0, width_, height_);
    // The scissor test and write masks also limit glClear, so state left by an earlier draw could
    // keep part of the new target from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | (depth_ > 0 ? GL_DEPTH_BUFFER_BIT : 0));
    gl::Check("RenderTexture create");
    // Restore whatever target was bound for drawing.
    if (EngineContext::HasCurrent()) {
        auto* s = GraphicsState::Find();
        RenderTexture* a = s ? s->active : nullptr;
        if (a != this) Bind(a);
    }
}

unsigned RenderTexture::framebuffer() const {
    glHandle();
    return fbo_;
}

RenderTexture* RenderTexture::active() {
    auto* s = GraphicsState::Find();
    return s ? s->active : nullptr;
}

// The choice is recorded even without a GL context; only the binding is skipped then.
void RenderTexture::SetActive(RenderTexture* rt) {
    Ctx().graphics().active = rt;
    if (gl::HasContext()) Bind(rt);
}

void RenderTexture::Bind(RenderTexture* rt) {
    if (!gl::HasContext()) return;
    if (rt) {
        glBindFramebuffer(GL_FRAMEBUFFER, rt->framebuffer());
        glViewport(0, 0, rt->width(), rt->height());
    } else if (GlDevice* dev = Ctx().hasGraphicsDevice() ? &Ctx().device() : nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, dev->screenFramebuffer());
        glViewport(0, 0, dev->screenWidth(), dev->screenHeight());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// Reuses the first free texture whose size, depth bits and format all match exactly, else makes
// one. A reused texture still holds its old image, while a new one starts cleared, so callers must
// not count on the contents.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int w, int h, int depthBits,
                                                           RenderTextureFormat f) {
    auto& s = Ctx().graphics();
    // Clamped as in the constructor, so that a request for 0x64 can match a pooled 1x64 texture.
    w = std::max(1, w), h = std::max(1, h);
    for (size_t i = 0; i < s.temporaryFree.size(); ++i) {
        auto& t = s.temporaryFree[i];
        if (t->width() == w && t->height() == h && t->depthBits() == depthBits && t->format() == f) {
            // Copied before the erase, because t refers to the vector element that the erase
            // removes.
            auto out = t;
            s.temporaryFree.erase(s.temporaryFree.begin() + static_cast<long>(i));
            ++s.temporaryInUse;
            return out;
        }
    }
    ++s.temporaryInUse;
    return std::make_shared<RenderTexture>(w, h, depthBits, f);
}

void RenderTexture::ReleaseTemporary(std::shared_ptr<RenderTexture>& rt) {
    if (!rt) return;
    auto& s = Ctx().graphics();
    // The next taker may draw into this texture, or the pool may drop it, so it must not stay the
    // active target.
    if (s.active == rt.get()) SetActive(nullptr);
    if (s.temporaryInUse > 0) --s.temporaryInUse;
    // A full pool drops its front entry, the one handed back longest ago, to keep at most 8.
    if (s.temporaryFree.size() >= kMaxPooledTemporaries) s.temporaryFree.erase(s.temporaryFree.begin());
    s.temporaryFree.push_back(std::move(rt));
    rt.reset();
}

void RenderTexture::Clear(Color c) {
    if (!gl::HasContext()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | (depth_ > 0 ? GL_DEPTH_BUFFER_BIT : 0));
    Bind(active());
}

}  // namespace engine
