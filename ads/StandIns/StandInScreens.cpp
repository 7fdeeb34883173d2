#include "ads/StandIns/StandInScreens.h"

// Interim build without the UI module: no screen can be made, so a show reports a display
// failure and the banner stays invisible.
namespace Plover::AdManager::StandIns {

StandInScreens::StandInScreens() = default;
StandInScreens::~StandInScreens() = default;
bool StandInScreens::ShowAd(const std::string&, std::function<void()>) { return false; }
void StandInScreens::CloseAd() {}
bool StandInScreens::adVisible() const { return false; }
void StandInScreens::SetBanner(bool, bool) {}
bool StandInScreens::bannerVisible() const { return false; }
void StandInScreens::ShowDebugger(const std::vector<std::string>& lines) { _debuggerLines = lines; }
void StandInScreens::CloseDebugger() {}
bool StandInScreens::debuggerVisible() const { return false; }
engine::Button* StandInScreens::adCloseButton() const { return nullptr; }
engine::Button* StandInScreens::debuggerCloseButton() const { return nullptr; }
engine::SceneObject* StandInScreens::Canvas() { return nullptr; }

}  // namespace Plover::AdManager::StandIns
