#version 300 es
precision highp float;
// A flat colour: "_Color" times the vertex colour (white for meshes without colours).
//! prop _Color color 1 1 1 1
//! alpha _Color
uniform vec4 _Color;
in vec4 v_Color;
out vec4 fragColor;
void main() { fragColor = _Color * v_Color; }
