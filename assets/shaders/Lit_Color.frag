#version 300 es
precision highp float;
// "_Color" (times "_MainTex" and the vertex colour) lit by the scene's one directional light
// plus ambient.
//! prop _Color color 1 1 1 1
//! prop _MainTex texture white
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec3 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _Ambient;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    vec4 base = _Color * v_Color * texture(_MainTex, v_UV);
    float diffuse = max(dot(normalize(v_Normal), normalize(_LightDir)), 0.0);
    fragColor = vec4(base.rgb * (_Ambient.rgb + _LightColor.rgb * diffuse), base.a);
}
