/*
 * Lays out text and draws one quad per glyph from the font's atlas. Populate picks the anchor
 * point from the alignment, takes the glyph positions from CachedLayout and transforms them to the
 * screen.
 */
#include "engine/ui/TextLabel.h"

#include "engine/render/Font.h"
#include "engine/scene/ComponentRegistry.h"

// The numbers matter beyond naming: Populate and CachedLayout split them into column and row by
// dividing by 3.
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

// Stores the default font in the field, so font is no longer null after the first successful call.
Font* TextLabel::resolvedFont() {
    if (!font) font = Font::Default();
    return font.get();
}

Vector2 TextLabel::preferredSize() {
    Font* f = resolvedFont();
    if (!f || text.empty()) return {};
    TextLayout t = f->Layout(text, fontSize, Font::Align::Left, lineSpacing);
    return {t.width, t.height};
}

const TextLayout& TextLabel::CachedLayout(Font& f, int align) {
    Cache& c = cache_;
    // A changed atlas height also forces a new layout, because text laid out by other labels can
    // grow the shared atlas and leave the cached uvs stale.
    if (c.font != &f || c.text != text || c.fontSize != fontSize || c.lineSpacing != lineSpacing ||
        c.align != align || c.atlasHeight != f.atlasHeight()) {
        int col = align % 3;
        Font::Align h = col == 0 ? Font::Align::Left : col == 1 ? Font::Align::Center : Font::Align::Right;
        c.layout = f.Layout(text, fontSize, h, lineSpacing);
        // Layout may have grown the atlas, which moves every uv: key on the size after it.
        c.font = &f, c.text = text, c.fontSize = fontSize, c.lineSpacing = lineSpacing, c.align = align;
        c.atlasHeight = f.atlasHeight();
    }
    return c.layout;
}

void TextLabel::Populate(UiDrawList& list, float alpha) {
    UiRect* r = uiRect();
    Font* f = text.empty() ? nullptr : resolvedFont();
    if (!r || !f || fontSize <= 0) return;
    int a = static_cast<int>(alignment);
    // LowerCenter is 7, so 7 % 3 = 1 is the centre column and 7 / 3 = 2 the bottom row.
    int col = a % 3, row = a / 3;
    const TextLayout& t = CachedLayout(*f, a);
    Rect rect = r->rect();
    float x = col == 0 ? rect.xMin() : col == 1 ? rect.center().x : rect.xMax();
    // Finds the y of the text's top edge. In a rectangle from 0 to 100 with text 40 high, the rows
    // give 100, 70 and 40.
    float top = row == 0   ? rect.yMax()
                : row == 1 ? rect.center().y + t.height * 0.5f
                           : rect.yMin() + t.height;
    // Glyphs are placed in the rectangle's local space and then transformed, so its rotation and
    // scale apply to the text too.
    Matrix4x4 m = r->localToWorldMatrix();
    Color c = color;
    c.a *= alpha;
    UiDrawList::Source src{nullptr, f, UiDrawList::Sampling::Coverage};
    for (const GlyphQuad& q : t.quads) {
        Vector2 corners[4];
        // Same corner order as WorldCorners, which AddQuad also receives from the images.
        const Vector2 local[4] = {
            {q.min.x, q.min.y}, {q.min.x, q.max.y}, {q.max.x, q.max.y}, {q.max.x, q.min.y}};
        for (int i = 0; i < 4; ++i)
            corners[i] = m.MultiplyPoint3x4({x + local[i].x, top + local[i].y, 0}).xy();
        list.AddQuad(corners, q.uvMin, q.uvMax, c, src);
    }
}

}  // namespace engine
