#version 300 es
precision highp float;
// The paintable ground: "_Color" under the accumulated paint "_MaskTex" (premultiplied colour).
// The mask is looked up by world position: "_PaintRect" (min x, min z, width, depth) is the
// part of the x-z plane that the paint camera sees, so every ground of every layout shares it.
//! prop _Color color 0.82 0.84 0.88 1
//! prop _MaskTex texture clear
//! prop _PaintRect vector -40 -40 80 80
uniform vec4 _Color;
uniform sampler2D _MaskTex;
uniform vec4 _PaintRect;
in vec3 v_World;
out vec4 fragColor;
void main() {
    vec2 uv = (v_World.xz - _PaintRect.xy) / _PaintRect.zw;
    // Outside the paint camera's view there is no paint (the clamped edge texel would smear).
    vec4 paint = all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0))) ? texture(_MaskTex, uv)
                                                                                          : vec4(0.0);
    fragColor = vec4(paint.rgb + _Color.rgb * (1.0 - paint.a), 1.0);
}
