// A second X client for the window tests, kept apart: Xlib's macros (None, Bool, Status...)
// collide with the test framework's names.
#include "X11Client.h"

#include <SDL2/SDL.h>

#ifdef PA_HAVE_X11
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#endif

bool DestroyFromAnotherClient(SDL_Window* window) {
#ifdef PA_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* other = XOpenDisplay(nullptr);
    if (!other) return false;
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
#else
    (void)window;
    return false;
#endif
}
