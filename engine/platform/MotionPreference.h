#pragma once
// Whether the system asks for less motion: a browser's prefers-reduced-motion media query;
// false where the platform has no such setting to read (desktops, headless runs).
namespace engine {

bool SystemPrefersReducedMotion();

}  // namespace engine
