#pragma once
// The calls the ad manager makes on an install-attribution SDK. A platform binding of a real
// SDK implements this; the game ships a local stand-in (StandIns/LocalAttributionSdk).
#include <string>

namespace Plover::AdManager {

class IAttributionSession {
  public:
    virtual ~IAttributionSession() = default;
    // Starts or resumes the attribution session; may be called many times.
    virtual void Connect() = 0;
};

class IAttributionSdk {
  public:
    virtual ~IAttributionSdk() = default;
    // One instance per key: created on the first request and returned again afterwards.
    virtual IAttributionSession& GetInstance(const std::string& apiKey) = 0;
};

}  // namespace Plover::AdManager
