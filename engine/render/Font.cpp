/*
 * Loads TrueType fonts, rasterises glyphs on demand into a one-byte-per-texel atlas and lays text
 * out as quads that sample it. Layout decodes the UTF-8 and asks GetGlyph for each character,
 * which draws a glyph when it is first met and turns to the fallback font for one this font lacks.
 * A new glyph can double the atlas's height, so texture coordinates are normalised at the end of a
 * layout, and those of earlier layouts no longer fit a grown atlas. atlasTexture uploads the atlas
 * when its version has moved, so call it after the layout whose glyphs are to be drawn.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/EngineContext.h"
#include "engine/core/InputBudget.h"
#include "engine/render/Gl.h"
#include "engine/scene/Resources.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace engine {

const char* Font::FallbackPath() {
#ifdef PA_CJK_FONT_PATH
    return PA_CJK_FONT_PATH;
#else
    return "";
#endif
}

// stb_truetype keeps a pointer to the font file's bytes instead of copying them, so data_ must
// stay alive and unmoved for as long as this is used.
struct Font::Info {
    stbtt_fontinfo font;
};

namespace {

// Tested before each doubling: an atlas 4096 high may still grow, one of 8192 may not.
constexpr int kMaxAtlasHeight = 8192;

}  // namespace

// Fonts load through Resources: "builtin:default" is DejaVu Sans with the CJK fallback, any
// other path names a .ttf file under assets/ ("Fonts/Title" -> assets/Fonts/Title.ttf).
void RegisterFontLoader() {
    Resources::RegisterDefaultAssetLoader(
        "Font", [](Resources& res, const std::string& path, std::string& error) {
            if (path == Font::kDefaultName) {
                std::shared_ptr<Font> font = Font::LoadFile(Font::kDefaultPath, &error);
                // Only the path is handed over here; the fallback file is read when a character is
                // first missing.
                if (font) font->SetFallbackPath(Font::FallbackPath());
                return std::static_pointer_cast<void>(font);
            }
            const std::string file = res.FilePath(path, "ttf", &error);
            if (file.empty()) return std::shared_ptr<void>();
            return std::static_pointer_cast<void>(Font::LoadFile(file, &error));
        });
}

std::shared_ptr<Font> Font::LoadFile(const std::string& path, std::string* error) {
    std::string bytes, why;
    if (!ReadFileBounded(path, budget::kFontBytes, bytes, why)) {
        if (error) *error = "font file '" + CutForMessage(path, budget::kEchoPathBytes) + "' " + why;
        return nullptr;
    }
    std::shared_ptr<Font> f(new Font());
    f->path_ = path;
    f->data_.assign(bytes.begin(), bytes.end());
    f->info_ = std::make_unique<Info>();
    // An empty file gets -1, so that stb_truetype is not asked to read from an empty buffer.
    int offset = f->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) {
        if (error)
            *error = "font file '" + CutForMessage(path, budget::kEchoPathBytes) + "' is not a TrueType font";
        return nullptr;
    }
    // The size of one font unit in ems, so that metrics scale by the text size alone. With 2048
    // units per em, an ascent of 1900 at size 32 is 1900 / 2048 * 32, about 29.7.
    f->emScale_ = stbtt_ScaleForMappingEmToPixels(&f->info_->font, 1.0f);
    stbtt_GetFontVMetrics(&f->info_->font, &f->ascent_, &f->descent_, &f->lineGap_);
    f->atlas_.assign(size_t(f->atlasW_) * f->atlasH_, 0);
    return f;
}

// Null when loading fails, with the reason logged, so callers must check the result.
std::shared_ptr<Font> Font::Default() {
    std::string error;
    auto font = Ctx().resources().LoadAsset<Font>(kDefaultName, &error);
    if (!font) Ctx().log.Error("[Font] " + error);
    return font;
}

Font::~Font() {
    // A texture of an earlier GL context went with that context.
    if (glTexture_ && glGeneration_ == gl::ContextGeneration() && gl::HasContext())
        glDeleteTextures(1, &glTexture_);
}

float Font::Ascent(float size) const {
    return ascent_ * emScale_ * size;
}
float Font::Descent(float size) const {
    return descent_ * emScale_ * size;
}
float Font::LineHeight(float size) const {
    // The descent is normally negative, so subtracting it adds the part below the baseline: 1900 -
    // (-500) + 0 units of 2048 at size 32 make 37.5.
    return (ascent_ - descent_ + lineGap_) * emScale_ * size;
}

bool Font::HasGlyph(char32_t cp) const {
    return stbtt_FindGlyphIndex(&info_->font, int(cp)) != 0;
}

Font* Font::Fallback() {
    if (fallbackTried_ || fallbackPath_.empty()) return fallback_.get();
    // Set before loading, so a file that fails is read and reported once and later calls return
    // null at once.
    fallbackTried_ = true;
    std::string error;
    fallback_ = LoadFile(fallbackPath_, &error);
    if (!fallback_ && EngineContext::HasCurrent())
        Ctx().log.Error("[Font] " + error + "; glyphs that " + path_ + " lacks show as boxes");
    return fallback_.get();
}

bool Font::CanDraw(char32_t cp) {
    if (HasGlyph(cp)) return true;
    Font* f = Fallback();
    return f && f->HasGlyph(cp);
}

std::u32string Font::DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        // The lead byte's high bits give the length; 0 marks a byte that cannot start a character.
        // C3 A9 has length 2, and (0x03 << 6) | 0x29 makes U+00E9.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);  // a broken sequence shows one replacement mark
            // Moves on by one byte, not by the expected length, so a good character after a broken
            // one survives: C3 41 gives the mark, then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Fills the atlas in shelves, left to right, then downwards. If a new shelf has been opened but is
// too low for the glyph, the result is false and that shelf stays open, so a retry after Grow
// lands at its start.
bool Font::Pack(int w, int h, int& x, int& y) {
    if (w > atlasW_) return false;
    if (shelfX_ + w > atlasW_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h > atlasH_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    // The tallest glyph sets the shelf's height, which is where the next shelf begins.
    shelfH_ = std::max(shelfH_, h);
    return true;
}

void Font::Grow() {
    // Rows are stored from the top, so growing downwards keeps every placed glyph's texels.
    atlasH_ *= 2;
    atlas_.resize(size_t(atlasW_) * atlasH_, 0);
    ++atlasVersion_;
}

// A character is rasterised once, at kBaseSize, and reused for text of every size. The advance is
// stored in ems, the box and offsets in pixels at kBaseSize.
const Font::Glyph& Font::GetGlyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    g.index = stbtt_FindGlyphIndex(&info_->font, int(cp));  // 0: the font's missing-glyph box
    const Font* src = this;
    // Control characters neither load the fallback font nor count as missing.
    if (g.index == 0 && cp >= 0x20) {
        Font* f = Fallback();
        const int index = f ? stbtt_FindGlyphIndex(&f->info_->font, int(cp)) : 0;
        if (index != 0) {
            src = f;
            g.index = index;
            g.fromFallback = true;
        } else {
            // Noted once per character, since the next request finds the box in glyphs_.
            missing_.push_back(cp);
        }
    }
    // A glyph index means something only in its own font, so the metrics, box and bitmap all come
    // from src.
    const stbtt_fontinfo* info = &src->info_->font;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, g.index, &adv, &lsb);
    g.advance = adv * src->emScale_;
    float scale = src->emScale_ * kBaseSize;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(info, g.index, scale, scale, &x0, &y0, &x1, &y1);
    int bw = x1 - x0, bh = y1 - y0;
    // A glyph without ink, such as a space, takes no room in the atlas and keeps just its advance.
    if (bw > 0 && bh > 0) {
        // The empty border keeps linear filtering at a quad's edge from picking up a neighbouring
        // glyph.
        g.w = bw + 2 * kPadding;
        g.h = bh + 2 * kPadding;
        while (!Pack(g.w, g.h, g.atlasX, g.atlasY)) {
            if (atlasH_ >= kMaxAtlasHeight) {
                g.w = g.h = 0;  // out of room: the glyph advances but shows nothing
                break;
            }
            Grow();
        }
        if (g.w > 0) {
            // Taken after packing, because Grow may move the buffer. The stride is the atlas's
            // width, so each bitmap row lands in its own atlas row.
            unsigned char* dst = atlas_.data() + size_t(g.atlasY + kPadding) * atlasW_ + g.atlasX + kPadding;
            stbtt_MakeGlyphBitmap(info, dst, bw, bh, atlasW_, scale, scale, g.index);
            g.offX = float(x0 - kPadding);
            g.offY = float(y0 - kPadding);
            ++atlasVersion_;
        }
    }
    // Stored even when there was no room, so a full atlas is not searched again for this
    // character.
    return glyphs_.emplace(cp, g).first->second;
}

TextLayout Font::Layout(const std::string& utf8, float size, Align align, float lineSpacing) {
    TextLayout out;
    std::u32string text = DecodeUtf8(utf8);
    const float lineH = LineHeight(size) * lineSpacing;
    const float ascent = Ascent(size);
    const float f = size / kBaseSize;  // base pixels -> text units
    size_t lineStart = 0;
    int line = 0;
    // With <= an empty text still has one line, and "a\n" has two.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find(U'\n', lineStart);
        if (lineEnd == std::u32string::npos) lineEnd = text.size();
        size_t firstQuad = out.quads.size();
        // Text space has y up with the top of the first line at 0, so baselines are negative and
        // fall by lineH per line.
        float pen = 0, baseline = -(ascent + line * lineH);
        int prevIndex = -1;
        for (size_t i = lineStart; i < lineEnd; ++i) {
            char32_t cp = text[i];
            if (cp == U'\r') continue;
            int repeat = 1;
            // A tab is four spaces wide wherever it stands; there are no tab stops.
            if (cp == U'\t') cp = U' ', repeat = 4;
            const Glyph& g = GetGlyph(cp);
            // Kerning pairs belong to one font: none across a fallback glyph.
            if (prevIndex >= 0 && !g.fromFallback)
                pen += stbtt_GetGlyphKernAdvance(&info_->font, prevIndex, g.index) * emScale_ * size;
            for (int r = 0; r < repeat; ++r) {
                if (g.w > 0) {
                    GlyphQuad q;
                    // Glyph offsets count downwards from the baseline, hence the subtraction. With
                    // f = 1, baseline -30, offY -20 and h 24, the quad spans y from -34 to -10.
                    q.min = {pen + g.offX * f, baseline - (g.offY + g.h) * f};
                    q.max = {pen + (g.offX + g.w) * f, baseline - g.offY * f};
                    // uv in texels for now; normalised below once the atlas size is final
                    q.uvMin = {float(g.atlasX), float(g.atlasY + g.h)};
                    q.uvMax = {float(g.atlasX + g.w), float(g.atlasY)};
                    out.quads.push_back(q);
                }
                pen += g.advance * size;
            }
            prevIndex = g.fromFallback ? -1 : g.index;
        }
        float shift = align == Align::Left ? 0 : align == Align::Center ? -pen * 0.5f : -pen;
        for (size_t q = firstQuad; q < out.quads.size(); ++q) {
            out.quads[q].min.x += shift;
            out.quads[q].max.x += shift;
        }
        out.width = std::max(out.width, pen);
        ++line;
        lineStart = lineEnd + 1;
    }
    out.lineCount = line;
    // The spacing factor applies between lines, not to the last one: 3 lines of height 40 at
    // spacing 1.5 make 2 * 60 + 40 = 160.
    out.height = line > 0 ? (line - 1) * lineH + LineHeight(size) : 0;
    for (auto& q : out.quads) {
        q.uvMin = {q.uvMin.x / atlasW_, q.uvMin.y / atlasH_};
        q.uvMax = {q.uvMax.x / atlasW_, q.uvMax.y / atlasH_};
    }
    return out;
}

float Font::MeasureWidth(const std::string& utf8, float size) {
    // Runs a full layout, so measuring can also add glyphs and grow the atlas.
    return Layout(utf8, size).width;
}

unsigned Font::atlasTexture() {
    if (!gl::HasContext()) return 0;
    // The old name went with its context, so it is forgotten, not deleted, and the atlas is
    // uploaded afresh.
    if (glGeneration_ != gl::ContextGeneration()) glTexture_ = 0, uploadedVersion_ = 0;
    if (glTexture_ && uploadedVersion_ == atlasVersion_) return glTexture_;
    if (!glTexture_) glGenTextures(1, &glTexture_);
    glGeneration_ = gl::ContextGeneration();
    glBindTexture(GL_TEXTURE_2D, glTexture_);
    // Rows are packed one byte per texel; GL's default alignment of 4 would misread them at widths
    // not divisible by 4. The default is restored afterwards for other uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasW_, atlasH_, 0, GL_RED, GL_UNSIGNED_BYTE, atlas_.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Must follow each upload, since the minifying filter reads the smaller levels too.
    glGenerateMipmap(GL_TEXTURE_2D);
    uploadedVersion_ = atlasVersion_;
    return glTexture_;
}

}  // namespace engine
