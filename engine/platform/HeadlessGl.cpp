#include "engine/platform/HeadlessGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <string>

#include "engine/render/Gl.h"

namespace engine {

namespace {
struct HeadlessEgl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool tried = false;
    std::string error;
};
HeadlessEgl& State() {
    static HeadlessEgl s;
    return s;
}

// Raster threads of Mesa's software rasteriser. A headless frame draws little (the brush marks
// and the paint's regions), so handing each draw to a pool of threads costs more than it
// gains: one raster thread next to the main one measured fastest, on 2 cores and on all 15 of
// a busy machine (a six-player game ran 18x real time against 11-14x with a thread per core).
// A user's own LP_NUM_THREADS is kept.
constexpr const char* kHeadlessRasterThreads = "1";

bool Create(HeadlessEgl& s) {
    setenv("LP_NUM_THREADS", kHeadlessRasterThreads, /*overwrite=*/0);
    auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        s.error = "eglGetPlatformDisplayEXT is not available";
        return false;
    }
    s.display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (s.display == EGL_NO_DISPLAY) {
        s.error = "no surfaceless EGL display";
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(s.display, &major, &minor)) {
        s.error = "eglInitialize failed (error " + std::to_string(eglGetError()) + ")";
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES3_BIT,
                                    EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(s.display, configAttribs, &config, 1, &count) || count < 1) {
        // Surfaceless displays may offer configs without pbuffer support; any ES 3 config will do.
        const EGLint anyEs3[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
        if (!eglChooseConfig(s.display, anyEs3, &config, 1, &count) || count < 1) {
            s.error = "no EGL config with GL ES 3";
            return false;
        }
    }
    const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, ctxAttribs);
    if (s.context == EGL_NO_CONTEXT) {
        s.error = "eglCreateContext failed (error " + std::to_string(eglGetError()) + ")";
        return false;
    }
    if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) {
        s.error = "eglMakeCurrent failed (error " + std::to_string(eglGetError()) + ")";
        return false;
    }
    gl::OnContextCreated();
    return true;
}
}  // namespace

bool MakeHeadlessGlCurrent(std::string* error) {
    auto& s = State();
    if (!s.tried) {
        s.tried = true;
        if (!Create(s)) s.context = EGL_NO_CONTEXT;
    } else if (s.context != EGL_NO_CONTEXT && eglGetCurrentContext() != s.context) {
        // Another context (a desktop window) was current: GL objects made since belong to it.
        eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context);
        gl::OnContextCreated();
    }
    if (s.context == EGL_NO_CONTEXT && error) *error = s.error;
    return s.context != EGL_NO_CONTEXT;
}

}  // namespace engine
