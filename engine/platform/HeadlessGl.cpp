#include "engine/platform/HeadlessGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <string>

#include "engine/platform/RasterThreads.h"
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

// Raster threads of Mesa's software rasteriser. On one or two cores, one more than the cores: a
// frame draws the brush marks and lays them over the paint, and late in a long level the big
// balls' marks cover several of the rasteriser's 64 x 64 bins, which its threads share out while
// the main thread waits (a 240 s six-player level's last 10 s took p50 0.76-0.78 ms a frame with
// 3 threads against 0.90-0.93 ms with 1 on 2 cores). On more cores, none: the main thread
// rasterises itself, which costs the least CPU per simulated second. Two six-player levels on 11
// cores (under load) took 0.0329-0.0330 s of CPU per simulated second with none, 0.0335-0.0378
// with 1, 0.0345-0.0422 with 2 and 0.0368-0.0481 with 4, at the same speed within the noise.
// Nothing drawn depends on it. A user's own LP_NUM_THREADS is kept.
int HeadlessRasterThreads() {
    const int cores = UsableCores();
    return cores <= 2 ? cores + 1 : 0;
}

bool Create(HeadlessEgl& s) {
    SuggestRasterThreads(HeadlessRasterThreads());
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
