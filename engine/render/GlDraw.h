#pragma once
// Small drawing helpers shared by the renderer's own files: render state, engine uniforms and
// the full-target quad used by blits.
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector.h"
#include "engine/render/Shader.h"

namespace engine::gldraw {

void ApplyBlend(const BlendState& b);
// Sets an engine uniform when the bound shader uses it.
void SetMatrix(const Shader& s, int id, const Matrix4x4& m);
void SetVector(const Shader& s, int id, Vector4 v);
// Draws two triangles covering clip space [-1, 1]^2 restricted to the uv rectangle
// (u0, v0)-(u1, v1); uv runs 0..1 over the target and is passed as texture coordinates.
void DrawQuad(float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);

}  // namespace engine::gldraw
