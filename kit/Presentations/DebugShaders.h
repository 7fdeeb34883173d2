#pragma once
// Built-in shaders of the debug drawing: lines show the vertex colours their renderer sets,
// dots a flat colour.
namespace Tessel::Scripts::Presentations {

inline constexpr const char* kLineShaderName = "Unlit/Color";
inline constexpr const char* kDotShaderName = "Unlit/Color";

}  // namespace Tessel::Scripts::Presentations
