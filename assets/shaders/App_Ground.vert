#version 300 es
layout(location = 0) in vec3 a_Position;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
out vec3 v_World;
void main() {
    vec4 w = _ObjectToWorld * vec4(a_Position, 1.0);
    v_World = w.xyz;
    gl_Position = _MatrixVP * w;
}
