#pragma once
// Textures on the GL device. Texture2D keeps its texels on the CPU side as 8-bit RGBA, rows
// from the bottom; Apply uploads them. GL objects are made when first needed, so textures can
// be built (and read on the CPU) without a device.
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/scene/Fields.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
  public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The GL texture name (made on first call; 0 without a device).
    unsigned glHandle() const;

    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode f);
    WrapMode wrapMode() const { return wrap_; }
    void SetWrapMode(WrapMode w);

    // 1x1 textures shared by every material property without a texture.
    static std::shared_ptr<Texture> WhiteTexture();
    static std::shared_ptr<Texture> ClearTexture();  // (0, 0, 0, 0)
    static std::shared_ptr<Texture> BlackTexture();  // (0, 0, 0, 1)
    static std::shared_ptr<Texture> GrayTexture();
    static std::shared_ptr<Texture> Named(const std::string& name);  // white, clear, black, gray

  protected:
    Texture(int w, int h) : width_(w), height_(h) {}
    // Makes the GL objects if they are missing.
    virtual void EnsureCreated() const = 0;
    void ApplySampling() const;

    int width_, height_;
    mutable unsigned handle_ = 0;
    mutable int generation_ = -1;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Clamp;
};

enum class TextureFormat { RGBA32 };

class Texture2D : public Texture {
  public:
    Texture2D(int w, int h, TextureFormat f = TextureFormat::RGBA32, bool mipmaps = false);
    ~Texture2D() override;

    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void SetPixels(const std::vector<Color>& colors);
    // Raw texels, 4 bytes each, rows from the bottom.
    std::vector<unsigned char>& data() { return pixels_; }
    const std::vector<unsigned char>& data() const { return pixels_; }
    // Marks the CPU-side texels for upload; they reach the GPU before the next draw with it.
    void Apply();
    // Copies a rectangle of the active render target (RenderTexture::active(), null = the
    // screen) into the CPU-side texels at (destX, destY). Parts outside either side are cut off.
    void ReadPixels(Rect source, int destX, int destY);
    // Row by row from the bottom, 8 bits per channel.
    std::vector<Color> GetPixels() const;

    // A texture loaded from assets/<path>.png; null with a reason in `error` when it fails.
    static std::shared_ptr<Texture2D> LoadPng(const std::string& file, std::string& error);

  protected:
    void EnsureCreated() const override;

  private:
    void Upload() const;
    bool mipmaps_;
    std::vector<unsigned char> pixels_;
    mutable bool dirty_ = true;
};

template <>
struct AssetTraits<Texture> {
    static constexpr const char* name = "Texture";
};
template <>
struct AssetTraits<Texture2D> {
    static constexpr const char* name = "Texture";
};

}  // namespace engine
