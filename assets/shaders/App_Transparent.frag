#version 300 es
precision highp float;
// A flat colour blended by its alpha ("_Color").
//! prop _Color color 1 1 1 0.5
//! queue 3000
//! blend SrcAlpha OneMinusSrcAlpha
//! zwrite off
//! cull off
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
