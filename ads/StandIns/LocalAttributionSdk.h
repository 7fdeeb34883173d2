#pragma once
// A local stand-in of the install-attribution SDK: one session per key, each connect logged
// with a count, never with the key.
#include <map>
#include <memory>
#include <string>

#include "ads/IAttributionSdk.h"

namespace Plover::AdManager::StandIns {

class LocalAttributionSdk : public IAttributionSdk {
  public:
    class Session : public IAttributionSession {
      public:
        explicit Session(int number) : _number(number) {}
        void Connect() override;
        int connectCount() const { return _connects; }

      private:
        int _number;
        int _connects = 0;
    };

    IAttributionSession& GetInstance(const std::string& apiKey) override;
    size_t sessionCount() const { return _sessions.size(); }

  private:
    std::map<std::string, std::unique_ptr<Session>> _sessions;
};

}  // namespace Plover::AdManager::StandIns
