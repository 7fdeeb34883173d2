#version 300 es
precision highp float;
// Lays the brush layer "_OverlayTex" over "_MainTex". Both hold premultiplied colour (rgb
// already multiplied by coverage, as alpha-blended drawing into a target cleared to
// transparent black leaves it): result = overlay + previous * (1 - overlay.a), for rgb and a.
// Transparent overlay texels leave the previous value; opaque ones replace it.
// A blit of the accumulation onto itself blends in place with the same equation.
//! cull off
//! ztest always
//! zwrite off
//! inplace One OneMinusSrcAlpha One OneMinusSrcAlpha
//! prop _OverlayTex texture clear
uniform sampler2D _MainTex;
uniform sampler2D _OverlayTex;
uniform float _InPlace;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    vec4 over = texture(_OverlayTex, v_UV);
    if (_InPlace > 0.5) {
        fragColor = over;
    } else {
        vec4 base = texture(_MainTex, v_UV);
        fragColor = over + base * (1.0 - over.a);
    }
}
