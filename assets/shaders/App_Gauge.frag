#version 300 es
precision highp float;
// A gauge fill: "_Color" where the mesh's u coordinate is below "_Value" (the filled
// fraction, 0..1), nothing beyond it. "_FillAxis" 1 fills along v instead of u.
//! queue 3000
//! cull off
//! blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
//! zwrite off
//! prop _Color color 1 1 1 1
//! prop _Value float 1
//! prop _FillAxis float 0
uniform vec4 _Color;
uniform float _Value;
uniform float _FillAxis;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    float t = _FillAxis > 0.5 ? v_UV.y : v_UV.x;
    if (t > _Value || _Value <= 0.0) discard;
    fragColor = _Color * v_Color;
}
