#pragma once
// Tells a screen reader something the screen shows, politely (after what it is reading now):
// on the web through the page's live region (Module.onAnnounce, fed to an aria-live element);
// nothing in the native build, which has no screen reader hook.
#include <string>

namespace engine {

void Announce(const std::string& text);
// Whether an announcement goes anywhere (the web build, or a listener): callers skip composing
// one otherwise.
bool AnnouncementsWanted();

// Told of every announcement; tests listen here. Null to stop listening.
using AnnouncementListener = void (*)(const std::string& text);
void SetAnnouncementListener(AnnouncementListener listener);

}  // namespace engine
