#pragma once
struct SDL_Window;

// Destroys `window` through a connection of its own, as a window manager's kill would; false
// when the window is not an X11 window or no connection could be made.
bool DestroyFromAnotherClient(SDL_Window* window);
