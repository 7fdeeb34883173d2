/*
 * Keeps texels in CPU memory and mirrors them into GL textures on demand. Writes to a Texture2D,
 * ReadPixels included, change the CPU copy and set a dirty flag; glHandle then creates the GL name
 * if it is missing and uploads if the flag is set. A context generation number tells whether a
 * name belongs to the current context, and after a change the texture is rebuilt from its CPU
 * texels.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/render/Gl.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsState.h"
#include "engine/render/RenderTexture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FALLBACK
#include <stb_image.h>

namespace engine {

namespace {
// Clamps before scaling, so 1.7 gives 255 and -1 gives 0, then rounds to nearest: 0.5 becomes
// 127.5 and then 128.
unsigned char ToByte(float v) {
    return static_cast<unsigned char>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

std::shared_ptr<Texture> Solid(Color c) {
    auto t = std::make_shared<Texture2D>(1, 1);
    t->SetPixel(0, 0, c);
    t->Apply();
    return t;
}
}  // namespace

// A name from an earlier context is left alone: the same number may now belong to another texture
// in the current one.
Texture::~Texture() {
    if (handle_ && generation_ == gl::ContextGeneration()) glDeleteTextures(1, &handle_);
}

unsigned Texture::glHandle() const {
    if (!gl::HasContext()) return 0;
    // The old name means nothing in a new context, so it is dropped without a delete;
    // EnsureCreated then sees a zero handle and builds the texture again.
    if (generation_ != gl::ContextGeneration()) {
        handle_ = 0;
        generation_ = gl::ContextGeneration();
    }
    EnsureCreated();
    return handle_;
}

void Texture::SetFilterMode(FilterMode f) {
    filter_ = f;
    if (handle_) ApplySampling();
}

void Texture::SetWrapMode(WrapMode w) {
    wrap_ = w;
    if (handle_) ApplySampling();
}

// The minifying filter must be set even for a plain texture: GL's default one needs mipmaps, and a
// texture without them would be incomplete.
void Texture::ApplySampling() const {
    glBindTexture(GL_TEXTURE_2D, handle_);
    GLint f = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    GLint w = wrap_ == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

// The shared 1x1 textures are per process, like the GL context they live in.
std::shared_ptr<Texture> Texture::WhiteTexture() {
    // The pointer is allocated and never freed, so its texture's destructor does not run at
    // process exit, when the context may be gone. The same holds for the shared textures below.
    static auto* t = new std::shared_ptr<Texture>(Solid(Color::white()));
    return *t;
}
std::shared_ptr<Texture> Texture::ClearTexture() {
    static auto* t = new std::shared_ptr<Texture>(Solid(Color::clear()));
    return *t;
}
std::shared_ptr<Texture> Texture::BlackTexture() {
    static auto* t = new std::shared_ptr<Texture>(Solid(Color::black()));
    return *t;
}
std::shared_ptr<Texture> Texture::GrayTexture() {
    static auto* t = new std::shared_ptr<Texture>(Solid(Color::gray()));
    return *t;
}
std::shared_ptr<Texture> Texture::Named(const std::string& name) {
    if (name == "clear") return ClearTexture();
    if (name == "black") return BlackTexture();
    if (name == "gray" || name == "grey") return GrayTexture();
    return WhiteTexture();
}

// Sizes below 1 are raised to 1, so GetPixel has a texel to clamp to. The base class is built
// first, which lets pixels_ use the corrected sizes: 3 by 2 gives 24 zero bytes, transparent
// black.
Texture2D::Texture2D(int w, int h, TextureFormat, bool mipmaps)
    : Texture(std::max(1, w), std::max(1, h)),
      mipmaps_(mipmaps),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {
    wrap_ = WrapMode::Repeat;
}

Texture2D::~Texture2D() = default;

// Writes outside the texture are dropped, whereas GetPixel clamps to the nearest edge texel. At
// width 4, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = ToByte(c.r), pixels_[i + 1] = ToByte(c.g), pixels_[i + 2] = ToByte(c.b),
    pixels_[i + 3] = ToByte(c.a);
    dirty_ = true;
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    size_t n = std::min(colors.size(), pixels_.size() / 4);
    for (size_t i = 0; i < n; ++i) {
        pixels_[i * 4] = ToByte(colors[i].r), pixels_[i * 4 + 1] = ToByte(colors[i].g);
        pixels_[i * 4 + 2] = ToByte(colors[i].b), pixels_[i * 4 + 3] = ToByte(colors[i].a);
    }
    dirty_ = true;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out(pixels_.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {pixels_[i * 4] / 255.0f, pixels_[i * 4 + 1] / 255.0f, pixels_[i * 4 + 2] / 255.0f,
                  pixels_[i * 4 + 3] / 255.0f};
    return out;
}

// The upload happens when the texture is first drawn with, so a texture that is only read
// back on the CPU (ReadPixels, GetPixels) never costs a GL upload.
void Texture2D::Apply() {
    dirty_ = true;
}

void Texture2D::EnsureCreated() const {
    if (!handle_) {
        glGenTextures(1, &handle_);
        // A fresh GL name has no storage, so the texels must go up even if they were already
        // uploaded under an earlier name.
        dirty_ = true;
        ApplySampling();
    }
    if (dirty_) Upload();
}

void Texture2D::Upload() const {
    glBindTexture(GL_TEXTURE_2D, handle_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    if (mipmaps_) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // On creation this must come after ApplySampling, which sets a filter without mipmaps and
        // would otherwise undo this one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        filter_ == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    }
    dirty_ = false;
    gl::Check("Texture2D upload");
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    if (!gl::HasContext()) {
        Ctx().log.Error("[Texture2D] ReadPixels without a graphics device");
        return;
    }
    RenderTexture* rt = RenderTexture::active();
    int srcW = 0, srcH = 0;
    if (rt) {
        srcW = rt->width(), srcH = rt->height();
    } else if (GlDevice* dev = Ctx().hasGraphicsDevice() ? &Ctx().device() : nullptr) {
        // With neither a target nor a device the source size stays 0, and the cutting below leaves
        // nothing to read.
        srcW = dev->screenWidth(), srcH = dev->screenHeight();
    }
    int x0 = static_cast<int>(std::floor(source.x)), y0 = static_cast<int>(std::floor(source.y));
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    // Cut the rectangle to both the source and this texture.
    if (x0 < 0) w += x0, destX -= x0, x0 = 0;
    // A start below 0 shortens the rectangle and moves the destination along: y0 -3, h 10, destY 0
    // becomes y0 0, h 7, destY 3.
    if (y0 < 0) h += y0, destY -= y0, y0 = 0;
    // A negative destination skips source texels instead: destX -2, x0 5, w 10 becomes destX 0, x0
    // 7, w 8.
    if (destX < 0) w += destX, x0 -= destX, destX = 0;
    if (destY < 0) h += destY, y0 -= destY, destY = 0;
    w = std::min({w, srcW - x0, width_ - destX});
    h = std::min({h, srcH - y0, height_ - destY});
    if (w <= 0 || h <= 0) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::shared_ptr<RenderTexture> bytes;
    if (rt && rt->isFloat()) {
        // Reading floats back costs the CPU a conversion per channel; an 8-bit copy of the
        // rectangle converts on the device and reads back as plain bytes.
        bytes = RenderTexture::GetTemporary(w, h, 0, RenderTextureFormat::ARGB32);
        Graphics::CopyRect(rt, Rect(float(x0), float(y0), float(w), float(h)), bytes.get());
        RenderTexture::Bind(bytes.get());
        // The temporary holds just the cut rectangle, so reading starts at its own corner.
        x0 = y0 = 0;
    } else {
        RenderTexture::Bind(rt);
    }
    // Full-width rows lie next to each other in pixels_, so GL can write them in place. Narrower
    // rows need gaps between them, so they go through a packed buffer and are copied one by one.
    if (w == width_ && destX == 0) {
        glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                     &pixels_[static_cast<size_t>(destY) * width_ * 4]);
    } else {
        std::vector<unsigned char> buf(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
        for (int y = 0; y < h; ++y)
            std::copy_n(&buf[static_cast<size_t>(y) * static_cast<size_t>(w) * 4], static_cast<size_t>(w) * 4,
                        &pixels_[(static_cast<size_t>(destY + y) * static_cast<size_t>(width_) +
                                  static_cast<size_t>(destX)) *
                                 4]);
    }
    dirty_ = true;
    if (bytes) {
        // Records the caller's target as active before the temporary is released, then activates
        // it, so the call ends with the target it began with.
        Ctx().graphics().active = rt;
        RenderTexture::ReleaseTemporary(bytes);
        RenderTexture::SetActive(rt);
    }
    gl::Check("Texture2D::ReadPixels");
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::string& file, std::string& error) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // rows from the bottom, as GL expects
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = "image " + file +
                " cannot be read: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, true);
    // stb_image was asked for 4 channels whatever the file holds, so the sizes match. Writing
    // through data() does not set the dirty flag; Apply does.
    std::copy_n(data, static_cast<size_t>(w) * static_cast<size_t>(h) * 4, t->data().begin());
    stbi_image_free(data);
    t->Apply();
    return t;
}

}  // namespace engine
