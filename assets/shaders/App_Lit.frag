#version 300 es
precision highp float;
// "_Color" lit by the scene's one directional light and its ambient colour (half-Lambert, so
// the dark side keeps the colour readable).
//! prop _Color color 1 1 1 1
uniform vec4 _Color;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _Ambient;
in vec3 v_Normal;
out vec4 fragColor;
void main() {
    vec3 n = normalize(v_Normal);
    float d = dot(n, normalize(_LightDir.xyz)) * 0.5 + 0.5;
    fragColor = vec4(_Color.rgb * (_Ambient.rgb + _LightColor.rgb * d * 0.55), _Color.a);
}
