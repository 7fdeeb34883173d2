#version 300 es
precision highp float;
// The arena ground with the paint laid over it. "_MaskTex" is the accumulated paint
// (premultiplied colour, alpha = coverage). It is mapped onto the arena by world x-z:
//   mask uv = (world.xz - _MaskRect.xy) / _MaskRect.zw
// i.e. _MaskRect = (xMin, zMin, width, depth) of the area the paint camera sees. For an
// orthographic camera at (cx, h, cz) looking straight down (rotation (90, 0, 0)) with size s
// and a square target: _MaskRect = (cx - s, cz - s, 2s, 2s). Outside the rectangle: no paint.
//! prop _Color color 1 1 1 1
//! prop _MainTex texture white
//! prop _MaskTex texture clear
//! prop _MaskRect vector -10 -10 20 20
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _MaskTex;
uniform vec4 _MaskRect;
uniform vec3 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _Ambient;
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
out vec4 fragColor;
void main() {
    vec3 ground = (_Color * texture(_MainTex, v_UV)).rgb;
    vec2 muv = (v_World.xz - _MaskRect.xy) / _MaskRect.zw;
    vec4 paint = vec4(0.0);
    if (muv.x >= 0.0 && muv.y >= 0.0 && muv.x <= 1.0 && muv.y <= 1.0) paint = texture(_MaskTex, muv);
    vec3 albedo = ground * (1.0 - paint.a) + paint.rgb;
    float diffuse = max(dot(normalize(v_Normal), normalize(_LightDir)), 0.0);
    fragColor = vec4(albedo * (_Ambient.rgb + _LightColor.rgb * diffuse), 1.0);
}
