/*
 * Draws the user interface in one pass per frame from a single vertex list. Render checks that
 * drawing is possible, has BuildDrawList lay out the active canvases and let their graphics append
 * quads, then Draw uploads the vertices and issues one draw call per batch. GL objects are made on
 * the first draw that has vertices and made again when the context generation changes, so building
 * the list alone needs no GL.
 */
#include "engine/ui/CanvasRenderer.h"

#include "engine/render/Font.h"
#include "engine/render/Gl.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Vertices arrive in screen pixels; the texture is sampled as colour (mode 0), as glyph
// coverage in its red channel (mode 1), or not at all (a white texture, mode 0).
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// In mode 1 the texture scales only alpha: a vertex alpha of 0.8 at a half-covered texel gives
// 0.4, and the text colour itself stays unchanged.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace

CanvasRenderer::~CanvasRenderer() {
    // Object names belong to the context that made them. In a newer context the same numbers may
    // name other objects, so deletion is skipped once the generation differs.
    if (generation_ != gl::ContextGeneration() || !gl::HasContext()) return;
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
}

void CanvasRenderer::BuildDrawList(UiDrawList& out) {
    out.Clear();
    EngineContext& ctx = Ctx();
    ctx.ui().lists().ActiveCanvases(canvases_);
    // With the depth test off in Draw, list order is paint order: a later canvas, and a later item
    // within a canvas, covers the earlier ones.
    for (Canvas* c : canvases_) {
        c->Prepare(ctx.screen);
        items_.clear();
        c->Collect(items_);
        for (auto& it : items_) it.graphic->Populate(out, it.alpha);
    }
}

void CanvasRenderer::Render() {
    // Reset ahead of the early returns, so a skipped pass reports zero draw calls; list_ still
    // holds the list of the last pass that ran.
    drawCalls_ = 0;
    EngineContext& ctx = Ctx();
    if (!ctx.hasGraphicsDevice() || !ctx.render().screenDrawEnabled() || !gl::HasContext()) return;
    BuildDrawList(list_);
    Draw();
}

void CanvasRenderer::EnsureGl() {
    // On a new generation the old names died with their context, so they are overwritten below
    // rather than deleted.
    if (generation_ == gl::ContextGeneration() && program_) return;
    generation_ = gl::ContextGeneration();
    std::string log;
    program_ = gl::BuildProgram(kVertex, kFragment, log);
    if (!program_) Ctx().log.Error("[UI] canvas shader does not build: " + log);
    locScreen_ = glGetUniformLocation(program_, "uScreen");
    locTex_ = glGetUniformLocation(program_, "uTex");
    locMode_ = glGetUniformLocation(program_, "uMode");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The new buffer has no storage yet. A zero capacity makes the next Draw allocate it before
    // glBufferSubData writes there.
    vboCapacity_ = 0;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    // Sampling this single white texel yields 1 in each channel, so untextured quads come out in
    // their vertex colour through the same shader.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::Check("canvas pass setup");
}

void CanvasRenderer::Draw() {
    const auto& verts = list_.vertices();
    if (verts.empty()) return;
    EnsureGl();
    RenderTexture::SetActive(nullptr);
    GlDevice* dev = &Ctx().device();

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha takes a source factor of one so that the target's coverage adds up properly: alpha 0.5
    // over an opaque pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(locScreen_, float(dev->screenWidth()), float(dev->screenHeight()));
    glUniform1i(locTex_, 0);
    glActiveTexture(GL_TEXTURE0);

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = verts.size() * sizeof(UiVertex);
    // Growing to twice the need keeps a slowly growing interface from reallocating each frame:
    // 10000 bytes reserve 20000, and later frames up to that size reuse the storage.
    if (bytes > vboCapacity_) {
        vboCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), verts.data());

    for (const auto& b : list_.batches()) {
        unsigned tex = white_;
        int mode = 0;
        if (b.source.sampling == UiDrawList::Sampling::Rgba && b.source.texture) {
            tex = b.source.texture->glHandle();
        } else if (b.source.sampling == UiDrawList::Sampling::Coverage && b.source.font) {
            tex = b.source.font->atlasTexture();
            mode = 1;
        }
        // A texture or atlas with no GL object yet is drawn as a plain quad in the vertex colour.
        if (!tex) tex = white_, mode = 0;
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(locMode_, mode);
        glDrawArrays(GL_TRIANGLES, b.firstVertex, b.vertexCount);
        ++drawCalls_;
        Ctx().render().CountDrawCall();
    }
    glBindVertexArray(0);
    // Depth writes must come back on because glClear obeys the depth mask too. The depth test and
    // culling stay off, so a later pass that needs them has to enable them itself.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    gl::Check("canvas pass");
}

}  // namespace engine
