/*
 * Counts GL contexts, turns pending GL errors into text, and keeps a device's screen target and
 * blit quad. The context count is shared state: the blit quad remembers the generation it was
 * built under and is rebuilt when that number moves on. The screen target is made on demand, when
 * screenFramebuffer finds none or finds that the wanted size differs from the stored one. Present
 * passes the device to the backend's callback and does no GL work itself.
 */
#include "engine/render/GlDevice.h"

#include "engine/render/Gl.h"

namespace engine {

namespace gl {
namespace {
// Zero until the first OnContextCreated. It only rises, so HasContext stays true from then on.
int g_generation = 0;
}
int ContextGeneration() {
    return g_generation;
}
void OnContextCreated() {
    ++g_generation;
}
bool HasContext() {
    return g_generation > 0;
}

std::string ErrorText() {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return {};
    std::string text;
    // Several errors can be pending and glGetError clears one per call, so reading stops only at
    // GL_NO_ERROR. A leftover would be blamed on a later Check.
    while (e != GL_NO_ERROR) {
        if (!text.empty()) text += ", ";
        switch (e) {
            case GL_INVALID_ENUM:
                text += "GL_INVALID_ENUM";
                break;
            case GL_INVALID_VALUE:
                text += "GL_INVALID_VALUE";
                break;
            case GL_INVALID_OPERATION:
                text += "GL_INVALID_OPERATION";
                break;
            case GL_OUT_OF_MEMORY:
                text += "GL_OUT_OF_MEMORY";
                break;
            case GL_INVALID_FRAMEBUFFER_OPERATION:
                text += "GL_INVALID_FRAMEBUFFER_OPERATION";
                break;
            default:
                text += "GL error " + std::to_string(e);
                break;
        }
        e = glGetError();
    }
    return text;
}

bool Check(const char* where) {
#ifdef PA_GL_NO_ERROR_CHECKS
    // Release web builds: glGetError would wait for the browser's GPU process every call.
    (void)where;
    return true;
#else
    std::string e = ErrorText();
    if (e.empty()) return true;
    // The error is already cleared by now, so without an engine context it goes unlogged and only
    // the return value tells of it.
    if (EngineContext::HasCurrent()) Ctx().log.Error(std::string("[GL] ") + where + ": " + e);
    return false;
#endif
}
}  // namespace gl

GlDevice::GlDevice(std::string backendName, PresentFn present)
    : backendName_(std::move(backendName)), present_(std::move(present)) {}

GlDevice::~GlDevice() {
    Release();
    // After a context change the same numbers may name other objects, so the quad is deleted only
    // under its own generation.
    if (quad_.vao && quadGeneration_ == gl::ContextGeneration()) {
        glDeleteVertexArrays(1, &quad_.vao);
        glDeleteBuffers(1, &quad_.vbo);
    }
}

const GlDevice::BlitQuad& GlDevice::blitQuad() {
    // quadGeneration_ starts at -1 and the context count at 0, so the first call builds the quad.
    // Names from a replaced context are overwritten, not deleted.
    if (quadGeneration_ != gl::ContextGeneration()) {
        quadGeneration_ = gl::ContextGeneration();
        glGenVertexArrays(1, &quad_.vao);
        glGenBuffers(1, &quad_.vbo);
        glBindVertexArray(quad_.vao);
        glBindBuffer(GL_ARRAY_BUFFER, quad_.vbo);
        // Room for four vertices of five floats, 80 bytes: x, y, z at location 0, then u, v at
        // location 2. DrawQuad fills it before each draw.
        glBufferData(GL_ARRAY_BUFFER, sizeof(float) * 5 * 4, nullptr, GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(float) * 5, nullptr);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(float) * 5,
                              reinterpret_cast<void*>(sizeof(float) * 3));
        glBindVertexArray(0);
    }
    return quad_;
}

unsigned GlDevice::screenFramebuffer() {
    int w = EngineContext::HasCurrent() ? Ctx().screen.width : width_;
    int h = EngineContext::HasCurrent() ? Ctx().screen.height : height_;
    // Without an engine context the wanted size is the stored one, so an existing target is kept.
    if (!fbo_ || w != width_ || h != height_) Recreate(w, h);
    return fbo_;
}

void GlDevice::Recreate(int w, int h) {
    Release();
    width_ = w;
    height_ = h;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    // This storage is immutable, so a new size needs a new texture.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE && EngineContext::HasCurrent())
        Ctx().log.Error("[GL] the screen target of " + std::to_string(w) + "x" + std::to_string(h) +
                        " is incomplete");
    // New storage has undefined contents, so it is cleared before anyone reads it.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Check("screen target");
}

void GlDevice::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second Release harmless and make screenFramebuffer build again.
    fbo_ = color_ = depth_ = 0;
}

void GlDevice::Present() {
    if (present_) present_(*this);
}

std::string GlDevice::VersionString() {
    // glGetString returns null when no context is current, hence the checks below.
    const GLubyte* v = glGetString(GL_VERSION);
    const GLubyte* r = glGetString(GL_RENDERER);
    std::string s = v ? reinterpret_cast<const char*>(v) : "no GL context";
    if (r) s += std::string(" (") + reinterpret_cast<const char*>(r) + ")";
    return s;
}

}  // namespace engine
