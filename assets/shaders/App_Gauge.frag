#version 300 es
precision highp float;
// A gauge fill: "_Color" where the texture coordinate u is below "_Value" (the filled fraction).
//! prop _Color color 1 1 1 1
//! prop _Value float 0
//! queue 3001
//! blend SrcAlpha OneMinusSrcAlpha
//! zwrite off
//! cull off
uniform vec4 _Color;
uniform float _Value;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    if (v_UV.x > _Value) discard;
    fragColor = _Color;
}
