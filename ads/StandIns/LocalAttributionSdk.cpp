/*
 * Hands out a session per key, made on the first request, and logs its connects while an engine
 * context exists.
 */
#include "ads/StandIns/LocalAttributionSdk.h"

#include "engine/core/EngineContext.h"

namespace Plover::AdManager::StandIns {

void LocalAttributionSdk::Session::Connect() {
    ++_connects;
    if (engine::EngineContext::HasCurrent())
        engine::Ctx().log.Info("[LocalAttributionSdk] session " + std::to_string(_number) + " connected (" +
                               std::to_string(_connects) + ")");
}

IAttributionSession& LocalAttributionSdk::GetInstance(const std::string& apiKey) {
    auto& s = _sessions[apiKey];
    // The lookup above has already added the entry, so the first session gets number 1.
    if (!s) s = std::make_unique<Session>(static_cast<int>(_sessions.size()));
    return *s;
}

}  // namespace Plover::AdManager::StandIns
