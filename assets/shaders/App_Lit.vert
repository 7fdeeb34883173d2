#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
out vec3 v_Normal;
void main() {
    v_Normal = mat3(_ObjectToWorld) * a_Normal;
    gl_Position = _MatrixVP * (_ObjectToWorld * vec4(a_Position, 1.0));
}
