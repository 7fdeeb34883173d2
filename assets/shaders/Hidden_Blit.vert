#version 300 es
// Full-target quad for blits: positions are already in clip space.
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
uniform vec4 _MainTex_ST;  // xy scale, zw offset: a copy may read a part of the source
out vec2 v_UV;
void main() {
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
