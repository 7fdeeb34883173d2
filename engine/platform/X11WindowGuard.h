#pragma once
// Keeps the desktop window's X11 connection from ending the process when the window goes away
// under it. Xlib's default handlers print "X Error of failed request" and exit(1) on the first
// error: a window destroyed by another client (a window manager's kill, xdotool, a test) makes
// every later request on it fail, the swap and SDL's own clean-up included. The guard takes
// errors about the watched window as "the window is gone" and lets the game end normally.
// On a display that is not X11 (Wayland, offscreen) or without X11 support it does nothing.
struct SDL_Window;

namespace engine {

class X11WindowGuard {
  public:
    // Starts watching `window` (a window of SDL's X11 driver); replaces any earlier watch.
    static void Watch(SDL_Window* window);
    // Waits for the answers to every request made so far, so that their errors come in while
    // the guard still listens (call it after destroying the window, before SDL closes its display).
    static void Flush();
    // Stops watching; errors of the window already destroyed are still swallowed until then.
    static void Release();
    // An X11 DestroyNotify arrived for the watched window, or an X error named it.
    static bool windowLost();
    // SDL_SYSWMEVENT payloads: true when the event tells that the watched window was destroyed.
    static bool IsDestroyEvent(const void* sdlSysWmMessage);
};

}  // namespace engine
