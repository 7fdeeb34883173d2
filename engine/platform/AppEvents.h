#pragma once
// Application life events from the platform: the app going to the background (paused) and
// coming back (resumed). Backends call NotifyPause during PollEvents; components subscribe in
// Awake and unsubscribe in OnDestroy. Handlers run at once, on the main thread.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/EngineContext.h"

namespace engine {

class AppEvents {
  public:
    using PauseHandler = std::function<void(bool paused)>;

    // Returns a token for Unsubscribe (never 0).
    int SubscribePause(PauseHandler handler) {
        int token = nextToken_++;
        handlers_.emplace(token, std::move(handler));
        return token;
    }
    void Unsubscribe(int token) { handlers_.erase(token); }

    // paused = true when the app leaves the foreground, false when it is resumed. A handler
    // added while this runs first hears the next notification; one removed is skipped at once.
    void NotifyPause(bool paused) {
        std::vector<int> tokens;
        tokens.reserve(handlers_.size());
        for (auto& [token, h] : handlers_) tokens.push_back(token);
        for (int token : tokens) {
            auto it = handlers_.find(token);
            if (it == handlers_.end()) continue;
            PauseHandler h = it->second;  // a handler may unsubscribe itself
            h(paused);
        }
    }
    size_t subscriberCount() const { return handlers_.size(); }

  private:
    int nextToken_ = 1;
    std::map<int, PauseHandler> handlers_;
};

}  // namespace engine
