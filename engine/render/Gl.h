#pragma once
// The one include for GL ES 3.0 calls. Only ES 3.0 entry points (the API WebGL2 also has) plus
// the colour-buffer float extensions are used, so the renderer ports to the web unchanged.
#include <GLES3/gl3.h>

#include <string>

namespace engine::gl {

// The pending GL error as text ("" when none); clears it.
std::string ErrorText();
// Logs "[GL] <where>: <error>" when an error is pending. Returns true when there was none.
// Builds with PA_GL_NO_ERROR_CHECKS (release web builds) skip the check and return true.
bool Check(const char* where);

// Compiles a vertex and a fragment shader and links them: the program, or 0 with the
// compiler's or linker's message in `log`.
unsigned BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& log);

}  // namespace engine::gl

namespace engine::gl {
// Backends bump the generation whenever they make a new GL context current; GL objects cached
// across engine contexts (shader programs, textures) and each device's blit quad are rebuilt
// when it changes.
int ContextGeneration();
void OnContextCreated();
bool HasContext();
}  // namespace engine::gl
