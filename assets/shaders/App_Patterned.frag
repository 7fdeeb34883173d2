#version 300 es
precision highp float;
// App/Lit (a half-Lambert "_Color") with a player's pattern over it when "_Pattern" is 0 to 5
// (a colour-blind setting; assets/shaders/App_Ground.frag draws the same patterns on the ground):
// 0 and 1 stripes one way and the other, 2 dots, 3 checks, 4 and 5 stripes across both.
// The pattern is fixed to the object, so it rolls with a ball. Below 0 it is App/Lit exactly.
//! prop _Color color 1 1 1 1
//! prop _Pattern float -1
//! prop _PatternScale float 6
uniform vec4 _Color;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _Ambient;
uniform float _Pattern;
uniform float _PatternScale;
in vec3 v_Normal;
in vec3 v_Local;
out vec4 fragColor;

float Tri(float s) { return abs(fract(s) - 0.5) * 2.0; }

float Ink(int id, vec3 p, float aa) {
    if (id == 0) return smoothstep(0.5 - aa, 0.5 + aa, Tri((p.x + p.y) * 0.7071));
    if (id == 1) return smoothstep(0.5 - aa, 0.5 + aa, Tri((p.x - p.y) * 0.7071));
    if (id == 2) return 1.0 - smoothstep(0.32 - aa, 0.32 + aa, length(fract(p) - 0.5));
    if (id == 3) {
        float a = smoothstep(0.5 - aa, 0.5 + aa, Tri(p.x * 0.5));
        float b = smoothstep(0.5 - aa, 0.5 + aa, Tri(p.z * 0.5));
        return a + b - 2.0 * a * b;
    }
    if (id == 4) return smoothstep(0.5 - aa, 0.5 + aa, Tri(p.y));
    return smoothstep(0.5 - aa, 0.5 + aa, Tri(p.z));
}

void main() {
    vec3 n = normalize(v_Normal);
    float d = dot(n, normalize(_LightDir.xyz)) * 0.5 + 0.5;
    vec3 light = _Ambient.rgb + _LightColor.rgb * d * 0.55;
    if (_Pattern < 0.0) {
        fragColor = vec4(_Color.rgb * light, _Color.a);
        return;
    }
    vec3 p = v_Local * _PatternScale;
    float aa = max(max(fwidth(p.x), fwidth(p.y)), fwidth(p.z)) + 0.02;
    vec3 base = _Color.rgb;
    float lum = dot(base, vec3(0.2126, 0.7152, 0.0722));
    vec3 ink = lum > 0.4 ? base * 0.55 : mix(base, vec3(1.0), 0.5);
    vec3 c = mix(base, ink, Ink(int(_Pattern + 0.5), p, aa));
    fragColor = vec4(c * light, _Color.a);
}
