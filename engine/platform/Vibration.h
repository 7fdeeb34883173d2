#pragma once
// A short vibration of the device, through the browser's vibration call where the page runs in
// a browser that has one; nothing elsewhere (desktops, headless runs).
namespace engine {

// Vibrates for about `milliseconds`; returns whether the platform took the request.
bool Vibrate(int milliseconds);

}  // namespace engine
