/*
 * Turns a string into a mesh of textured glyph quads and draws it with the font's atlas. Rebuild
 * does the layout and compares the public fields with the values of the last build, so they can be
 * assigned freely without a notification. PrepareDraw, mesh and size call it first; Draw does not,
 * and relies on PrepareDraw having run.
 */
#include "engine/render/WorldText.h"

#include "engine/render/Gl.h"
#include "engine/scene/Transform.h"

namespace engine {

void WorldText::DescribeFields(FieldList<WorldText>& f) {
    DescribeRendererFields(f);
    f.Add("text", &WorldText::text);
    f.Add("color", &WorldText::color);
    f.Add("fontSize", &WorldText::fontSize);
    f.Add("alignment", &WorldText::alignment);
    f.Add("font", &WorldText::font);
}

namespace {
std::shared_ptr<Material> DefaultTextMaterial() {
    static auto* m = new std::shared_ptr<Material>();
    // One material is shared by the texts that have none of their own. If the shader is not found
    // the pointer stays null, and the next call tries again.
    if (!*m)
        if (auto s = Shader::Find("Hidden/WorldText")) *m = std::make_shared<Material>(s);
    return *m;
}
}  // namespace

WorldText::WorldText() : mesh_(std::make_shared<Mesh>()) {}

void WorldText::Awake() {
    if (sharedMaterials.empty())
        if (auto m = DefaultTextMaterial()) sharedMaterials.push_back(m);
}

void WorldText::Rebuild() {
    if (!font) font = Font::Default();
    float em = fontSize * kWorldUnitsPerFontSize;
    if (text == builtText_ && em == builtSize_ && alignment == builtAlign_ && color == builtColor_ &&
        font.get() == builtFont_)
        return;
    // Recorded before the early return below, so empty text or a size of zero is not processed
    // again on each call. builtFont_ is only compared, never followed.
    builtText_ = text, builtSize_ = em, builtAlign_ = alignment, builtColor_ = color, builtFont_ = font.get();
    Mesh& m = *mesh_;
    m.Clear();
    size_ = {};
    if (!font || text.empty() || em <= 0) return;
    auto align = alignment == Alignment::Left    ? Font::Align::Left
                 : alignment == Alignment::Right ? Font::Align::Right
                                                 : Font::Align::Center;
    TextLayout layout = font->Layout(text, em, align);
    size_ = {layout.width, layout.height};
    // A block 2 units high runs from y 0 down to -2; adding 1 makes it run from 1 to -1.
    float dy = layout.height * 0.5f;  // y = 0 is the top of the first line: centre the block
    for (auto& q : layout.quads) {
        // Taken before the corners are added: the second quad has base 4 and triangles 4, 5, 6 and
        // 4, 6, 7. The corners go bottom left, top left, top right, bottom right, clockwise for a
        // reader on the -z side, where the normals point.
        auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({q.min.x, q.min.y + dy, 0});
        m.vertices.push_back({q.min.x, q.max.y + dy, 0});
        m.vertices.push_back({q.max.x, q.max.y + dy, 0});
        m.vertices.push_back({q.max.x, q.min.y + dy, 0});
        m.uv.push_back({q.uvMin.x, q.uvMin.y});
        m.uv.push_back({q.uvMin.x, q.uvMax.y});
        m.uv.push_back({q.uvMax.x, q.uvMax.y});
        m.uv.push_back({q.uvMax.x, q.uvMin.y});
        for (int i = 0; i < 4; ++i) {
            m.colors.push_back(color);
            m.normals.push_back({0, 0, -1});
        }
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.RecalculateBounds();
    m.MarkChanged();
}

const Mesh& WorldText::mesh() {
    Rebuild();
    return *mesh_;
}

Vector2 WorldText::size() {
    Rebuild();
    return size_;
}

void WorldText::PrepareDraw(const RenderView&) {
    Rebuild();
}

void WorldText::Draw(const RenderView& view, size_t, Material& mat) {
    if (mesh_->triangles.empty() || !font) return;
    unsigned atlas = font->atlasTexture();
    DrawMesh(view, *mesh_, transform().localToWorldMatrix(), mat, atlas);
}

}  // namespace engine
