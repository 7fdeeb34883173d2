/*
 * Draws Image and RawImage as one quad each through a shared helper. They differ only in the
 * texture area shown, the whole texture or uvRect, and neither draws anything without a UI
 * rectangle.
 */
#include "engine/ui/Image.h"

#include "engine/render/Texture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RawImage.h"

namespace engine {

void Image::DescribeFields(FieldList<Image>& f) {
    DescribeGraphicFields(f);
    f.Add("texture", &Image::texture);
}

void RawImage::DescribeFields(FieldList<RawImage>& f) {
    DescribeGraphicFields(f);
    f.Add("texture", &RawImage::texture).Add("uvRect", &RawImage::uvRect);
}

namespace {

void AddRectQuad(const Graphic& g, const Vector2 corners[4], UiDrawList& list, float alpha,
                 const Texture* tex, Rect uv) {
    // Fades a copy so that the stored colour survives: alpha 0.8 in a group at 0.5 gives 0.4 in
    // each frame instead of shrinking further.
    Color c = g.color;
    c.a *= alpha;
    UiDrawList::Source src{tex, nullptr, tex ? UiDrawList::Sampling::Rgba : UiDrawList::Sampling::None};
    list.AddQuad(corners, uv.min(), uv.max(), c, src);
}

}  // namespace

void Image::Populate(UiDrawList& list, float alpha) {
    Vector2 corners[4];
    if (WorldCorners(corners)) AddRectQuad(*this, corners, list, alpha, texture.get(), {0, 0, 1, 1});
}

void RawImage::Populate(UiDrawList& list, float alpha) {
    Vector2 corners[4];
    if (WorldCorners(corners)) AddRectQuad(*this, corners, list, alpha, texture.get(), uvRect);
}

}  // namespace engine
