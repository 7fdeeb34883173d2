#pragma once
// A per-frame debug hook with access to the rules; the scene entry creates it with the rules and
// calls ManualUpdate once per frame. Shortcuts for a debug build go here; it does nothing now.
namespace Tessel::Scripts::GameCycles {
class IGameRule;
}

namespace Tessel::Scripts::Debugs {

class DebugShortcut {
  public:
    explicit DebugShortcut(GameCycles::IGameRule* rule) : _rule(rule) {}

    void ManualUpdate() {}
    GameCycles::IGameRule* rule() const { return _rule; }

  private:
    GameCycles::IGameRule* const _rule;
};

}  // namespace Tessel::Scripts::Debugs
