#include "engine/platform/X11WindowGuard.h"

#include <SDL2/SDL.h>

#include <atomic>

#ifdef PA_HAVE_X11
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace engine {

#ifdef PA_HAVE_X11
namespace {

// Xlib calls its handlers on the thread that made the failing request: the main thread here.
Window gWindow = 0;
Display* gDisplay = nullptr;
std::atomic<bool> gLost{false};
int (*gPrevious)(Display*, XErrorEvent*) = nullptr;
bool gInstalled = false;

int OnXError(Display* display, XErrorEvent* e) {
    const bool aboutOurWindow = gWindow != 0 && e->resourceid == gWindow;
    if (aboutOurWindow || (gLost && (e->error_code == BadWindow || e->error_code == BadDrawable))) {
        gLost = true;
        return 0;
    }
    return gPrevious ? gPrevious(display, e) : 0;
}

}  // namespace

void X11WindowGuard::Watch(SDL_Window* window) {
    gWindow = 0;
    gDisplay = nullptr;
    gLost = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    gWindow = info.info.x11.window;
    gDisplay = info.info.x11.display;
    if (!gInstalled) {
        gPrevious = XSetErrorHandler(OnXError);
        gInstalled = true;
    }
    // DestroyNotify reaches us as a window-manager event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void X11WindowGuard::Flush() {
    if (gDisplay) XSync(gDisplay, False);
}

void X11WindowGuard::Release() {
    if (gInstalled) {
        // SDL puts back the handler it found when it closes its display: keep whatever is
        // current unless it is still ours.
        auto current = XSetErrorHandler(gPrevious);
        if (current != OnXError) XSetErrorHandler(current);
        gPrevious = nullptr;
        gInstalled = false;
    }
    gWindow = 0;
    gDisplay = nullptr;
}

bool X11WindowGuard::windowLost() {
    return gLost;
}

bool X11WindowGuard::IsDestroyEvent(const void* message) {
    const auto* m = static_cast<const SDL_SysWMmsg*>(message);
    if (!m || m->subsystem != SDL_SYSWM_X11 || gWindow == 0) return false;
    const XEvent& xe = m->msg.x11.event;
    if (xe.type != DestroyNotify || xe.xdestroywindow.window != gWindow) return false;
    gLost = true;
    return true;
}

#else

void X11WindowGuard::Watch(SDL_Window*) {}
void X11WindowGuard::Flush() {}
void X11WindowGuard::Release() {}
bool X11WindowGuard::windowLost() {
    return false;
}
bool X11WindowGuard::IsDestroyEvent(const void*) {
    return false;
}

#endif

}  // namespace engine
