#pragma once
// A texture that cameras and blits draw into: a colour texture (8-bit RGBA or four half
// floats) in a framebuffer, with an optional depth buffer.
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, ARGBHalf };

class RenderTexture : public Texture {
  public:
    RenderTexture(int w, int h, int depthBits, RenderTextureFormat f);
    ~RenderTexture() override;

    RenderTextureFormat format() const { return format_; }
    int depthBits() const { return depth_; }
    bool isFloat() const { return format_ == RenderTextureFormat::ARGBHalf; }
    // The GL framebuffer (made on first call).
    unsigned framebuffer() const;

    // The render target that draws and ReadPixels use; null is the screen.
    static RenderTexture* active();
    static void SetActive(RenderTexture* rt);
    // Binds rt's framebuffer (the screen target for null) and sets the viewport to all of it.
    static void Bind(RenderTexture* rt);

    // Pooled textures for short-lived work; hand them back with ReleaseTemporary.
    static std::shared_ptr<RenderTexture> GetTemporary(int w, int h, int depthBits, RenderTextureFormat f);
    static void ReleaseTemporary(std::shared_ptr<RenderTexture>& rt);

    // Fills the colour (and depth) with `c`.
    void Clear(Color c = Color::clear());

  protected:
    void EnsureCreated() const override;

  private:
    void Release() const;
    RenderTextureFormat format_;
    int depth_;
    mutable unsigned fbo_ = 0, depthRb_ = 0;
};

template <>
struct AssetTraits<RenderTexture> {
    static constexpr const char* name = "RenderTexture";
};

}  // namespace engine
