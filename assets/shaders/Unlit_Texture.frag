#version 300 es
precision highp float;
// "_MainTex" (offset and scale by "_MainTex_ST") times "_Color" and the vertex colour, unlit.
//! prop _Color color 1 1 1 1
//! prop _MainTex texture white
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() { fragColor = _Color * v_Color * texture(_MainTex, v_UV); }
