#version 300 es
precision highp float;
// The paintable ground: "_Color" under the accumulated paint "_MaskTex" (premultiplied colour).
// The mask is looked up by world position: "_PaintRect" (min x, min z, width, depth) is the
// part of the x-z plane that the paint camera sees, so every ground of every layout shares it.
// With "_Patterns" on (a colour-blind setting) the paint is shown, not stored, differently: each
// texel's colour is matched to the nearest player paint colour "_Paint0".."_Paint5" and drawn in
// that player's shown colour "_Shown0".."_Shown5" with his pattern (0: stripes at 45 degrees,
// 1: at 135, 2: dots, 3: checks, 4: stripes along x, 5: along z), "_PatternScale" world units a
// cell. Off, the ground is drawn exactly as without any of this.
//! prop _Color color 0.82 0.84 0.88 1
//! prop _MaskTex texture clear
//! prop _PaintRect vector -40 -40 80 80
//! prop _Patterns float 0
//! prop _PatternScale float 0.8
uniform vec4 _Color;
uniform sampler2D _MaskTex;
uniform vec4 _PaintRect;
uniform float _Patterns;
uniform float _PatternScale;
uniform vec4 _Paint0, _Paint1, _Paint2, _Paint3, _Paint4, _Paint5;
uniform vec4 _Shown0, _Shown1, _Shown2, _Shown3, _Shown4, _Shown5;
in vec3 v_World;
out vec4 fragColor;

// 0 to 1 and back along s, 1 cell a period.
float Tri(float s) { return abs(fract(s) - 0.5) * 2.0; }

// How much of the pattern's ink covers cell position p; w is p's change across a pixel.
float Ink(int id, vec2 p, float w) {
    float aa = max(w * 2.0, 0.02);
    if (id == 0) return smoothstep(0.5 - aa, 0.5 + aa, Tri((p.x + p.y) * 0.7071));
    if (id == 1) return smoothstep(0.5 - aa, 0.5 + aa, Tri((p.x - p.y) * 0.7071));
    if (id == 2) return 1.0 - smoothstep(0.3 - aa, 0.3 + aa, length(fract(p) - 0.5));
    if (id == 3) {
        float a = smoothstep(0.5 - aa, 0.5 + aa, Tri(p.x * 0.5));
        float b = smoothstep(0.5 - aa, 0.5 + aa, Tri(p.y * 0.5));
        return a + b - 2.0 * a * b;
    }
    if (id == 4) return smoothstep(0.5 - aa, 0.5 + aa, Tri(p.y));
    return smoothstep(0.5 - aa, 0.5 + aa, Tri(p.x));
}

void main() {
    vec2 uv = (v_World.xz - _PaintRect.xy) / _PaintRect.zw;
    // Outside the paint camera's view there is no paint (the clamped edge texel would smear).
    vec4 paint = all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0))) ? texture(_MaskTex, uv)
                                                                                          : vec4(0.0);
    if (_Patterns < 0.5) {
        fragColor = vec4(paint.rgb + _Color.rgb * (1.0 - paint.a), 1.0);
        return;
    }
    vec2 cell = v_World.xz / _PatternScale;
    float w = max(fwidth(cell.x), fwidth(cell.y));
    vec3 c = paint.rgb / max(paint.a, 1e-4);
    vec3 paints[6] = vec3[6](_Paint0.rgb, _Paint1.rgb, _Paint2.rgb, _Paint3.rgb, _Paint4.rgb, _Paint5.rgb);
    vec3 shown[6] = vec3[6](_Shown0.rgb, _Shown1.rgb, _Shown2.rgb, _Shown3.rgb, _Shown4.rgb, _Shown5.rgb);
    int id = 0;
    float best = 1e9;
    for (int i = 0; i < 6; ++i) {
        vec3 d = c - paints[i];
        float dd = dot(d, d);
        if (dd < best) {
            best = dd;
            id = i;
        }
    }
    vec3 base = shown[id];
    // The ink darkens a light colour and lightens a dark one, so the pattern reads on each.
    float lum = dot(base, vec3(0.2126, 0.7152, 0.0722));
    vec3 ink = lum > 0.4 ? base * 0.55 : mix(base, vec3(1.0), 0.5);
    vec3 patterned = mix(base, ink, Ink(id, cell, w));
    fragColor = vec4(patterned * paint.a + _Color.rgb * (1.0 - paint.a), 1.0);
}
