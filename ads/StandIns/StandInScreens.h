#pragma once
// The screens of the local ad stand-in, on a canvas of their own above the game's UI: the
// full-screen placeholder ad with its close button, the banner strip at the bottom centre,
// and the mediation debugger's list. Built on first use.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
class Button;
class TextLabel;
}  // namespace engine

namespace Plover::AdManager::StandIns {

class StandInScreens {
  public:
    StandInScreens();
    ~StandInScreens();
    StandInScreens(const StandInScreens&) = delete;
    StandInScreens& operator=(const StandInScreens&) = delete;

    // Shows the placeholder ad; `onClose` runs when its close button is clicked. False when
    // no screen can be made.
    bool ShowAd(const std::string& title, std::function<void()> onClose);
    void CloseAd();
    bool adVisible() const;

    void SetBanner(bool created, bool visible);
    bool bannerVisible() const;

    // Shows (or refreshes) the debugger list; its close button hides it.
    void ShowDebugger(const std::vector<std::string>& lines);
    void CloseDebugger();
    bool debuggerVisible() const;
    std::vector<std::string> debuggerLines() const { return _debuggerLines; }

    // The close buttons, for scripted clicks in tests.
    engine::Button* adCloseButton() const;
    engine::Button* debuggerCloseButton() const;

    static constexpr int kSortingOrder = 1000;

  private:
    engine::SceneObject* Canvas();

    engine::Ref<engine::SceneObject> _canvas;
    engine::Ref<engine::SceneObject> _ad;
    engine::Ref<engine::SceneObject> _banner;
    engine::Ref<engine::SceneObject> _debugger;
    engine::Ref<engine::Button> _adClose;
    engine::Ref<engine::Button> _debuggerClose;
    engine::Ref<engine::TextLabel> _debuggerText;
    std::vector<std::string> _debuggerLines;
    std::shared_ptr<int> _alive;  // click callbacks hold it weakly
};

}  // namespace Plover::AdManager::StandIns
