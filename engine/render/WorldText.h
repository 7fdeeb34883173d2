#pragma once
// Text in the 3D world, in its transform's x-y plane, read from the -z side (by a camera
// looking along +z). fontSize 10 makes an em one world unit tall (the em is fontSize / 10
// world units). The text is centred vertically on the transform; alignment places it
// horizontally. Glyphs come from the shared font baker (DejaVu Sans by default, which has
// "×", "÷" and "★"). Without a material it draws with the shader "Hidden/WorldText".
#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class WorldText : public Renderer {
    ENGINE_COMPONENT(WorldText)
  public:
    enum class Alignment { Left, Center, Right };
    static constexpr float kWorldUnitsPerFontSize = 0.1f;

    WorldText();
    std::string text;
    Color color = Color::white();
    float fontSize = 10;
    Alignment alignment = Alignment::Center;
    std::shared_ptr<Font> font;  // null: the default font

    void PrepareDraw(const RenderView& view) override;
    void Draw(const RenderView& view, size_t slot, Material& mat) override;
    void Awake() override;
    // The glyph quads of the current text (local space), rebuilt when something changed.
    const Mesh& mesh();
    // Width and height of the laid-out text in local units.
    Vector2 size();

  private:
    void Rebuild();
    std::shared_ptr<Mesh> mesh_;
    std::string builtText_;
    float builtSize_ = -1;
    Alignment builtAlign_ = Alignment::Center;
    Color builtColor_;
    const Font* builtFont_ = nullptr;
    Vector2 size_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::WorldText::Alignment, {"Left", 0}, {"Center", 1}, {"Right", 2})
