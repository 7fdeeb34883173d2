#version 300 es
// App/Lit's vertex stage, with the object-space position for the pattern.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
out vec3 v_Normal;
out vec3 v_Local;
void main() {
    v_Normal = mat3(_ObjectToWorld) * a_Normal;
    v_Local = a_Position;
    gl_Position = _MatrixVP * (_ObjectToWorld * vec4(a_Position, 1.0));
}
