#pragma once
// A text label in a UI rectangle: UTF-8 text in a TrueType font (DejaVu Sans unless another
// font is set) at a float size, tinted by the graphic colour, aligned in the rectangle by one of
// nine anchors. Lines break at '\n' only; text that does not fit overflows the rectangle.
//
// The UI pass's text scale (CanvasRenderer::textScale, the player's text size) enlarges every
// label; an enlarged text grows only as far as its rectangle holds it, and never below its own
// fontSize, so that a larger text size never pushes a label over its neighbours.
#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

class TextLabel : public Graphic {
    ENGINE_COMPONENT(TextLabel)
  public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;
    float fontSize = 24;
    Alignment alignment = Alignment::MiddleCenter;
    float lineSpacing = 1;
    std::shared_ptr<Font> font;  // null: the default font

    const std::string& GetText() const { return text; }
    void SetText(std::string t) { text = std::move(t); }
    // The font that draws the label.
    Font* resolvedFont();
    // Size of the laid-out text in layout units, at the text scale.
    Vector2 preferredSize();
    // The size the text is drawn at: fontSize at the text scale, within the rectangle.
    float drawnFontSize();
    // The drawn text's extent in layout units of the label's rectangle (empty without text).
    Rect drawnRect();

    void Populate(UiDrawList& list, float alpha) override;

  private:
    // The last layout, reused while nothing that shapes it changes.
    struct Cache {
        std::string text;
        float fontSize = -1, lineSpacing = 0;
        int align = -1, atlasHeight = 0;
        const Font* font = nullptr;
        TextLayout layout;
    } cache_;
    // The last fitted size, kept while the text, its wanted size and the rectangle stay.
    struct Fit {
        std::string text;
        float wanted = -1, lineSpacing = 0;
        int align = -1;
        Vector2 box;
        float size = 0;
    } fit_;
    const TextLayout& CachedLayout(Font& f, float size, int align);
    float scale() const;
};

}  // namespace engine
