#pragma once
// A short vibration of the device, through the browser's vibration call where the page runs in
// a browser that has one; nothing elsewhere (desktops, headless runs).
#include <initializer_list>

namespace engine {

// Vibrates for about `milliseconds`; returns whether the platform took the request.
bool Vibrate(int milliseconds);
// On, off, on, … in milliseconds (at most 16 entries are taken).
bool VibratePattern(std::initializer_list<int> pattern);

// Told of every request, taken or not; tests and tools listen here. Process-wide because the
// device has one motor whatever context asks; null to stop listening.
using VibrationListener = void (*)(const int* pattern, int count);
void SetVibrationListener(VibrationListener listener);

// Vibrations on or off for the whole process (the player's setting); off, every request is
// dropped before it reaches the device or the listener. On at the start.
void SetVibrationEnabled(bool enabled);
bool VibrationEnabled();

}  // namespace engine
