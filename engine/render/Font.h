#pragma once
// A TrueType font with a glyph atlas baked on demand (stb_truetype), and text layout and
// measurement at any float size. Shared by the UI text label and the world-space text renderer.
//
// Glyphs are rasterised once at a fixed base size into a single-channel coverage atlas and drawn
// scaled; the atlas grows when it fills. Layout gives quads in text units (1 unit = 1 pixel at
// scale 1), y up, relative to an anchor: x = 0 is the left edge, the centre or the right edge of
// each line (by alignment), y = 0 is the top of the first line.
//
//   auto font = Font::Default();
//   TextLayout t = font->Layout("1st ★Alex★", 32, Font::Align::Center);
//   unsigned tex = font->atlasTexture();   // after Layout: uploads the glyphs it added (GL_R8)
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Fields.h"

namespace engine {

struct GlyphQuad {
    Vector2 min, max;      // corners in text units (y up)
    Vector2 uvMin, uvMax;  // atlas coordinates; uvMin.y belongs to min.y (the bottom)
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    float width = 0;   // the widest line's advance
    float height = 0;  // lineCount line heights
    int lineCount = 0;
};

class Font {
  public:
    enum class Align { Left, Center, Right };

    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultName = "builtin:default";
    // The default font's fallback: Noto Sans CJK JP cut down to the string tables' characters
    // ("" when the build has none). Its path is known to Font.cpp alone: it names the build's
    // folder, and on every command line it would keep two build folders from sharing objects.
    static const char* FallbackPath();

    // Loads a .ttf file; null (with a reason naming the file) when it is missing or not a font.
    static std::shared_ptr<Font> LoadFile(const std::string& path, std::string* error = nullptr);
    // DejaVu Sans, one per engine context (cached in its resources as "builtin:default"),
    // falling back to FallbackPath() per glyph.
    static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }

    // Vertical metrics at a font size (the size of the em square in text units).
    float Ascent(float size) const;
    float Descent(float size) const;  // negative: below the baseline
    float LineHeight(float size) const;

    // Whether this font itself has the glyph.
    bool HasGlyph(char32_t codepoint) const;
    // Glyphs this font lacks come from the font file at `path`, opened the first time one is
    // needed (a text this font covers never opens it). A file that cannot be opened is logged
    // once, and the missing glyphs show this font's missing-glyph box.
    void SetFallbackPath(std::string path) { fallbackPath_ = std::move(path); }
    // Whether a text draws the code point as a real glyph, of this font or of its fallback.
    bool CanDraw(char32_t codepoint);
    // Every code point laid out so far that showed the missing-glyph box, in order of first use.
    const std::vector<char32_t>& missingGlyphs() const { return missing_; }
    // Width of the widest line.
    float MeasureWidth(const std::string& utf8, float size);
    TextLayout Layout(const std::string& utf8, float size, Align align = Align::Left,
                      float lineSpacing = 1.0f);

    // The coverage atlas (one byte per texel, rows from the top).
    int atlasWidth() const { return atlasW_; }
    int atlasHeight() const { return atlasH_; }
    const std::vector<uint8_t>& atlasPixels() const { return atlas_; }
    uint64_t atlasVersion() const { return atlasVersion_; }
    // The atlas as a GL ES texture (GL_R8, mipmapped), re-uploaded when glyphs were added.
    // Call it after Layout; 0 without a GL device.
    unsigned atlasTexture();

    static std::u32string DecodeUtf8(const std::string& utf8);

    static constexpr float kBaseSize = 64;  // em size at which glyphs are rasterised
    static constexpr int kPadding = 4;      // texels around each glyph (keeps mipmaps clean)

  private:
    struct Glyph {
        int index = 0;  // glyph index in the font (the fallback's when fromFallback)
        bool fromFallback = false;
        float advance = 0;           // per em unit
        int atlasX = 0, atlasY = 0;  // top-left texel of the padded bitmap
        int w = 0, h = 0;            // padded bitmap size (0 for blank glyphs)
        float offX = 0, offY = 0;    // padded bitmap's top-left relative to the pen, base pixels, y down
    };
    Font() = default;
    const Glyph& GetGlyph(char32_t cp);
    Font* Fallback();
    bool Pack(int w, int h, int& x, int& y);
    void Grow();

    std::string path_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    float emScale_ = 0;  // font units -> text units at size 1
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::string fallbackPath_;
    std::shared_ptr<Font> fallback_;
    bool fallbackTried_ = false;
    std::vector<char32_t> missing_;

    int atlasW_ = 1024, atlasH_ = 1024;
    std::vector<uint8_t> atlas_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    uint64_t atlasVersion_ = 1;
    uint64_t uploadedVersion_ = 0;
    unsigned glTexture_ = 0;
    int glGeneration_ = -1;
};

// Installs the "Font" asset loader for every Resources made afterwards.
void RegisterFontLoader();

template <>
struct AssetTraits<Font> {
    static constexpr const char* name = "Font";
};

}  // namespace engine
