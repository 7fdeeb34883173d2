#version 300 es
precision highp float;
// Particles: vertex colour times "_Color" times "_MainTex". With "_Round" 1 each particle is a
// disc with a soft rim of "_Softness" (share of the radius); 0 draws the full square.
// Blended so that drawing into a target cleared to transparent black leaves premultiplied
// colour with alpha = coverage (what the paint overlay expects).
//! queue 3000
//! cull off
//! zwrite off
//! blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
//! prop _Color color 1 1 1 1
//! prop _MainTex texture white
//! prop _Round float 1
//! prop _Softness float 0.15
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Round;
uniform float _Softness;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    vec4 c = v_Color * _Color * texture(_MainTex, v_UV);
    if (_Round > 0.5) {
        float r = length(v_UV - vec2(0.5)) * 2.0;
        float edge = max(_Softness, 0.001);
        c.a *= 1.0 - smoothstep(1.0 - edge, 1.0, r);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
