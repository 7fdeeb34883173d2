#pragma once
// The keys the game's UI answers to (moving between controls, changing and choosing them,
// closing a panel), pushed by the desktop backend during PollEvents and by tests; read in the
// per-frame phase by whatever UI has the keyboard. Nothing else in the game reads keys: the
// pointer is the game's input.
#include <vector>

namespace engine {

enum class Key { Tab, Up, Down, Left, Right, Enter, Space, Escape };

struct KeyInput {
    Key key = Key::Tab;
    bool shift = false;
};

class KeyQueue {
  public:
    void Push(const KeyInput& k) { keys_.push_back(k); }
    // The keys since the last call, oldest first; `out`'s storage is kept for the next ones.
    void DrainInto(std::vector<KeyInput>& out) {
        out.clear();
        out.swap(keys_);
    }
    // Drops keys nobody took (kept from piling up while no UI reads them).
    void Clear() { keys_.clear(); }

    // While true, Escape belongs to the UI (a panel to close) and does not end the game.
    bool escapeTaken = false;

  private:
    std::vector<KeyInput> keys_;
};

}  // namespace engine
