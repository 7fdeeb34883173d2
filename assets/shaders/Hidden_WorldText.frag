#version 300 es
precision highp float;
// World-space text: the glyph atlas holds coverage in its red channel.
//! queue 3000
//! cull off
//! zwrite off
//! blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
//! prop _Color color 1 1 1 1
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    float coverage = texture(_MainTex, v_UV).r;
    vec4 c = v_Color * _Color;
    c.a *= coverage;
    if (c.a <= 0.0) discard;
    fragColor = c;
}
