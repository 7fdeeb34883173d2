#pragma once
// A text label in a UI rectangle: UTF-8 text in a TrueType font (DejaVu Sans unless another
// font is set) at a float size, tinted by the graphic colour, aligned in the rectangle by one of
// nine anchors. Lines break at '\n' only; text that does not fit overflows the rectangle.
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
    // Size of the laid-out text in layout units.
    Vector2 preferredSize();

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
    const TextLayout& CachedLayout(Font& f, int align);
};

}  // namespace engine
