#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
uniform vec4 _MainTex_ST;
out vec3 v_World;
out vec3 v_Normal;
out vec2 v_UV;
void main() {
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_World = world.xyz;
    v_Normal = normalize(transpose(inverse(mat3(_ObjectToWorld))) * a_Normal);
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = _MatrixVP * world;
}
