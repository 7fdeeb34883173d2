/*
 * Measures a label's text, picks its drawn size and turns the laid-out glyphs into quads for the
 * canvas draw list. Populate and drawnRect take the same path: drawnFontSize settles the size,
 * CachedLayout supplies the layout at that size, and the alignment places it in the rectangle. Two
 * single-entry caches carry state between calls, one for the fitted size and one for the last
 * layout.
 */
#include "engine/ui/TextLabel.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/render/Font.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/CanvasRenderer.h"

// Each number is row times three plus column, the encoding that the % 3 and / 3 below take apart.
ENGINE_ENUM_NAMES(engine::TextLabel::Alignment, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                  {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6},
                  {"LowerCenter", 7}, {"LowerRight", 8})

namespace engine {

void TextLabel::DescribeFields(FieldList<TextLabel>& f) {
    DescribeGraphicFields(f);
    f.Add("text", &TextLabel::text)
        .Add("fontSize", &TextLabel::fontSize)
        .Add("alignment", &TextLabel::alignment)
        .Add("lineSpacing", &TextLabel::lineSpacing)
        .Add("font", &TextLabel::font);
}

// Stores the default font in the label on first use, so the label shares ownership of what the
// returned raw pointer refers to.
Font* TextLabel::resolvedFont() {
    if (!font) font = Font::Default();
    return font.get();
}

float TextLabel::scale() const {
    EngineContext& ctx = context();
    return ctx.hasSystems() ? ctx.canvas().textScale : 1.0f;
}

// Measures at the full text scale without fitting to the rectangle, so the result can exceed what
// is drawn; it bypasses the layout cache.
Vector2 TextLabel::preferredSize() {
    Font* f = resolvedFont();
    if (!f || text.empty()) return {};
    TextLayout t = f->Layout(text, fontSize * scale(), Font::Align::Left, lineSpacing);
    return {t.width, t.height};
}

float TextLabel::drawnFontSize() {
    const float s = scale();
    if (s <= 1.0f || text.empty()) return fontSize;
    Font* f = resolvedFont();
    UiRect* r = uiRect();
    if (!f || !r) return fontSize;
    const float wanted = fontSize * s;
    const Rect rect = r->rect();
    const int a = static_cast<int>(alignment);
    Fit& k = fit_;
    // A hit also spares the layout cache: measuring at the wanted size would evict the layout kept
    // at the drawn size, and both would be redone on each draw.
    if (k.text == text && k.wanted == wanted && k.lineSpacing == lineSpacing && k.align == a &&
        k.box == rect.size())
        return k.size;
    const TextLayout& t = CachedLayout(*f, wanted, a);
    float fit = 1.0f;
    // The tighter axis wins: fontSize 24 at scale 1.5 wants 36; text 120 wide in a rectangle 100
    // wide gives 100/120, hence size 30.
    if (t.width > rect.width && t.width > 0) fit = std::min(fit, rect.width / t.width);
    if (t.height > rect.height && t.height > 0) fit = std::min(fit, rect.height / t.height);
    k.text = text, k.wanted = wanted, k.lineSpacing = lineSpacing, k.align = a, k.box = rect.size();
    // Text needing a stronger reduction stops at fontSize and overflows.
    k.size = std::max(fontSize, wanted * fit);
    return k.size;
}

Rect TextLabel::drawnRect() {
    UiRect* r = uiRect();
    Font* f = text.empty() ? nullptr : resolvedFont();
    if (!r || !f || fontSize <= 0) return {};
    const int a = static_cast<int>(alignment);
    const TextLayout& t = CachedLayout(*f, drawnFontSize(), a);
    // MiddleRight is 5, giving column 2 and row 1.
    const int col = a % 3, row = a / 3;
    const Rect rect = r->rect();
    const float x = col == 0   ? rect.xMin()
                    : col == 1 ? rect.center().x - t.width * 0.5f
                               : rect.xMax() - t.width;
    const float top = row == 0   ? rect.yMax()
                      : row == 1 ? rect.center().y + t.height * 0.5f
                                 : rect.yMin() + t.height;
    return Rect(x, top - t.height, t.width, t.height);
}

// The returned reference points into the single cache entry, so a later call with other inputs
// overwrites it.
const TextLayout& TextLabel::CachedLayout(Font& f, float size, int align) {
    Cache& c = cache_;
    if (c.font != &f || c.text != text || c.fontSize != size || c.lineSpacing != lineSpacing ||
        c.align != align || c.atlasHeight != f.atlasHeight()) {
        int col = align % 3;
        Font::Align h = col == 0 ? Font::Align::Left : col == 1 ? Font::Align::Center : Font::Align::Right;
        c.layout = f.Layout(text, size, h, lineSpacing);
        // Layout may have grown the atlas, which moves every uv: key on the size after it.
        c.font = &f, c.text = text, c.fontSize = size, c.lineSpacing = lineSpacing, c.align = align;
        c.atlasHeight = f.atlasHeight();
    }
    return c.layout;
}

void TextLabel::Populate(UiDrawList& list, float alpha) {
    UiRect* r = uiRect();
    Font* f = text.empty() ? nullptr : resolvedFont();
    if (!r || !f || fontSize <= 0) return;
    int a = static_cast<int>(alignment);
    int col = a % 3, row = a / 3;
    const TextLayout& t = CachedLayout(*f, drawnFontSize(), a);
    Rect rect = r->rect();
    // This is the anchor the aligned glyph quads are offset from, not the text's left edge as in
    // drawnRect.
    float x = col == 0 ? rect.xMin() : col == 1 ? rect.center().x : rect.xMax();
    float top = row == 0   ? rect.yMax()
                : row == 1 ? rect.center().y + t.height * 0.5f
                           : rect.yMin() + t.height;
    Matrix4x4 m = r->localToWorldMatrix();
    Color c = color;
    c.a *= alpha;
    UiDrawList::Source src{nullptr, f, UiDrawList::Sampling::Coverage};
    for (const GlyphQuad& q : t.quads) {
        Vector2 corners[4];
        // Corner order must match the uv order in AddQuad, or glyphs come out flipped or twisted.
        const Vector2 local[4] = {
            {q.min.x, q.min.y}, {q.min.x, q.max.y}, {q.max.x, q.max.y}, {q.max.x, q.min.y}};
        for (int i = 0; i < 4; ++i)
            corners[i] = m.MultiplyPoint3x4({x + local[i].x, top + local[i].y, 0}).xy();
        list.AddQuad(corners, q.uvMin, q.uvMax, c, src);
    }
}

}  // namespace engine
