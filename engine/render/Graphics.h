#pragma once
// Full-target copies on the GL device. A blit makes `dst` the active render target (null is
// the screen), as drawing into it would.
#include "engine/core/Rect.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace Graphics {
// Stretched copy of src onto all of dst. Between render textures of the same kind (8-bit or
// float) it is a framebuffer blit (linear when the sizes differ); otherwise a textured quad.
// Copying a texture onto itself does nothing.
void Blit(Texture* src, RenderTexture* dst);
// Draws all of dst with mat, src bound as "_MainTex". When src is dst, a shader that declares
// "//! inplace" draws in place with blending (only "_OverlayTex" and the like are read, and
// "_InPlace" is 1); any other shader reads a temporary copy of src.
void Blit(Texture* src, RenderTexture* dst, Material& mat);
// As Blit with a material, restricted to `uvRect` of dst (0..1 on both axes, origin bottom
// left): only those texels are drawn, so the cost follows the area, not the target's size.
void BlitRegion(Texture* src, RenderTexture* dst, Material& mat, Rect uvRect);
// The texels that BlitRegion draws of a w x h target: the smallest rectangle of whole texels
// holding uvRect, clipped to the target (x0 <= x < x1, y0 <= y < y1; empty when x1 <= x0).
struct TexelRect {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
TexelRect RegionTexels(Rect uvRect, int w, int h);
// Copies the texel rectangle srcPixels of src onto all of dst, texel for texel when the sizes
// match (any formats: a float source can land in an 8-bit target).
void CopyRect(Texture* src, Rect srcPixels, RenderTexture* dst);
}  // namespace Graphics

}  // namespace engine
