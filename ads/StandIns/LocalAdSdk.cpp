/*
 * Simulates an ad SDK inside the game: timers take the place of network delays, a random draw
 * decides whether a load fails, and StandInScreens shows the placeholders. A unit goes from
 * loading to ready or failed, from ready to showing, and back to not loaded when its ad closes.
 * Advance, run each frame by the hook that AdPlatform installs, counts the timers down. A unit's
 * state is updated before the handlers for that change run, because a handler may request a new
 * load at once. Handler lists are copied before the loop, since a handler may subscribe more.
 */
#include "ads/StandIns/LocalAdSdk.h"

#include <cstdlib>

#include "ads/StandIns/StandInScreens.h"
#include "engine/core/EngineContext.h"

namespace Plover::AdManager::StandIns {

namespace {

const char* KindName(LocalAdSdk::Kind k) {
    return k == LocalAdSdk::Kind::Interstitial ? "interstitial" : "rewarded";
}

void LogInfo(const std::string& s) {
    if (engine::EngineContext::HasCurrent()) engine::Ctx().log.Info("[LocalAdSdk] " + s);
}
void LogError(const std::string& s) {
    if (engine::EngineContext::HasCurrent()) engine::Ctx().log.Error("[LocalAdSdk] " + s);
}

// A number from the environment within [lo, hi]; anything else keeps the fallback.
float EnvNumber(const char* name, float lo, float hi, float fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    float f = std::strtof(v, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // The range test is negated so that NaN is refused too. For the fail rate, "0.25 " passes,
    // while "25%" stops at the percent sign and "1.5" is above the limit.
    if (!end || *end != '\0' || !(f >= lo && f <= hi)) {
        LogError(std::string(name) + " must be a number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + "; using " + std::to_string(fallback));
        return fallback;
    }
    return f;
}

}  // namespace

LocalAdSdk::Settings LocalAdSdk::SettingsFromEnvironment() {
    Settings s;
    s.failRate = EnvNumber("PA_AD_FAIL_RATE", 0.0f, 1.0f, s.failRate);
    s.loadDelay = EnvNumber("PA_AD_LOAD_DELAY", 0.0f, 60.0f, s.loadDelay);
    // Mixes in the engine's seed, so runs with the same seed, settings and order of loads draw the
    // same failures.
    if (engine::EngineContext::HasCurrent()) s.seed ^= engine::Ctx().random.seed() * 0x9E3779B97F4A7C15ull;
    return s;
}

LocalAdSdk::LocalAdSdk() : LocalAdSdk(SettingsFromEnvironment()) {}

LocalAdSdk::LocalAdSdk(Settings settings)
    : _settings(settings), _random(settings.seed), _screens(std::make_unique<StandInScreens>()) {}

// Defined here, where StandInScreens is a complete type, as destroying the unique_ptr requires.
LocalAdSdk::~LocalAdSdk() = default;

const char* LocalAdSdk::StateName(UnitState s) {
    switch (s) {
        case UnitState::NotLoaded:
            return "not loaded";
        case UnitState::Loading:
            return "loading";
        case UnitState::Ready:
            return "ready";
        case UnitState::Showing:
            return "showing";
        case UnitState::Failed:
            return "load failed";
    }
    return "?";
}

void LocalAdSdk::Advance(float dt) {
    if (_timers.empty()) return;
    // Due callbacks are moved out and run after the walk, because one may start a load and so
    // change _timers during the loop.
    std::vector<std::function<void()>> due;
    for (auto it = _timers.begin(); it != _timers.end();) {
        it->remaining -= dt;
        // The margin absorbs float rounding: a leftover of 0.0000005 does not cost another frame.
        if (it->remaining <= 1e-6f) {
            due.push_back(std::move(it->fn));
            it = _timers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fn : due) fn();
}

void LocalAdSdk::InitializeSdk() {
    // A repeated call must not schedule the initialised event a second time.
    if (_initStarted) return;
    _initStarted = true;
    After(_settings.initDelay, [this] {
        _initDone = true;
        RefreshDebugger();
        auto handlers = _initialized;  // a handler may subscribe more
        SdkConfiguration config;
        for (auto& h : handlers) h(config);
    });
}

void LocalAdSdk::Load(Kind kind, const std::string& id) {
    if (id.empty()) return;
    UnitState& st = Units(kind)[id];
    // Only a unit that is not loaded or has failed goes on, so a repeated request neither adds a
    // second timer nor discards a ready ad.
    if (st == UnitState::Loading || st == UnitState::Ready || st == UnitState::Showing) return;
    st = UnitState::Loading;
    RefreshDebugger();
    After(_settings.loadDelay, [this, kind, id] { FinishLoad(kind, id); });
}

void LocalAdSdk::FinishLoad(Kind kind, const std::string& id) {
    UnitState& st = Units(kind)[id];
    if (st != UnitState::Loading) return;
    // At rate 0 no number is drawn. At 0.25 a draw of 0.1 fails, while a draw of exactly 0.25
    // succeeds.
    const bool fail = _settings.failRate > 0 && _random.value() < _settings.failRate;
    st = fail ? UnitState::Failed : UnitState::Ready;
    RefreshDebugger();
    KindEvents& ev = Events(kind);
    if (fail) {
        LogInfo(std::string(KindName(kind)) + " load failed (simulated no fill)");
        ErrorInfo err{204, "No fill (simulated)"};
        auto handlers = ev.loadFailed;
        for (auto& h : handlers) h(id, err);
    } else {
        AdInfo info{id, "LocalStandIn"};
        auto handlers = ev.loaded;
        for (auto& h : handlers) h(id, info);
    }
}

bool LocalAdSdk::IsReady(Kind kind, const std::string& id) const {
    auto& units = Units(kind);
    auto it = units.find(id);
    // One ad shows at a time across both kinds: while a rewarded ad is up, a loaded interstitial
    // reports not ready.
    return _showing.empty() && it != units.end() && it->second == UnitState::Ready;
}

void LocalAdSdk::Show(Kind kind, const std::string& id) {
    AdInfo info{id, "LocalStandIn"};
    // The unit's state is left alone here, so a loaded ad refused because another one is showing
    // stays loaded.
    if (!IsReady(kind, id)) {
        ErrorInfo err{-23, "Ad not ready"};
        auto handlers = Events(kind).displayFailed;
        for (auto& h : handlers) h(id, err, info);
        return;
    }
    if (!_screens->ShowAd(kind == Kind::Interstitial ? "Interstitial ad" : "Rewarded ad",
                          [this] { CloseShownAd(); })) {
        LogError(std::string("cannot show the ") + KindName(kind) + " placeholder: no UI");
        // The loaded ad is given up. If the unit stayed ready, a reload requested by a
        // display-failed handler would be ignored.
        Units(kind)[id] = UnitState::NotLoaded;
        ErrorInfo err{-1, "Display failed"};
        auto handlers = Events(kind).displayFailed;
        for (auto& h : handlers) h(id, err, info);
        return;
    }
    Units(kind)[id] = UnitState::Showing;
    _showing = id;
    _showingKind = kind;
    RefreshDebugger();
}

void LocalAdSdk::CloseShownAd() {
    if (_showing.empty()) return;
    const std::string id = _showing;
    const Kind kind = _showingKind;
    // Cleared after the id and kind are copied, so that a second close returns at the top and
    // IsReady no longer sees an ad on screen.
    _showing.clear();
    _screens->CloseAd();
    // Must come before the hidden handlers: AdManager reloads from there, and Load ignores a unit
    // still marked as showing.
    Units(kind)[id] = UnitState::NotLoaded;
    RefreshDebugger();
    AdInfo info{id, "LocalStandIn"};
    auto handlers = Events(kind).hidden;
    for (auto& h : handlers) h(id, info);
}

LocalAdSdk::UnitState LocalAdSdk::state(Kind kind, const std::string& id) const {
    auto& units = Units(kind);
    auto it = units.find(id);
    // An unknown id reads as not loaded without being added to the map, which the debugger lists.
    return it == units.end() ? UnitState::NotLoaded : it->second;
}

void LocalAdSdk::CreateBanner(const std::string& adUnitId, BannerPosition) {
    if (adUnitId.empty()) return;
    // One banner is kept. A later id replaces it, and show or hide calls with the old id are then
    // ignored.
    _bannerId = adUnitId;
    _bannerShown = false;
    _screens->SetBanner(true, false);
    RefreshDebugger();
}

void LocalAdSdk::ShowBanner(const std::string& adUnitId) {
    if (adUnitId.empty() || adUnitId != _bannerId) return;
    _bannerShown = true;
    _screens->SetBanner(true, true);
    RefreshDebugger();
}

void LocalAdSdk::HideBanner(const std::string& adUnitId) {
    if (adUnitId.empty() || adUnitId != _bannerId) return;
    _bannerShown = false;
    _screens->SetBanner(true, false);
    RefreshDebugger();
}

bool LocalAdSdk::bannerVisible() const {
    return _bannerShown && _screens->bannerVisible();
}

std::vector<std::string> LocalAdSdk::DebuggerLines() const {
    std::vector<std::string> lines;
    lines.push_back("Mediation debugger (local stand-in)");
    // The key itself stays off the screen; the line tells only whether one was set.
    lines.push_back(std::string("SDK key: ") + (_keySet ? "set" : "not set"));
    lines.push_back(std::string("SDK: ") + (_initDone      ? "initialised"
                                            : _initStarted ? "initialising"
                                                           : "not initialised"));
    for (Kind k : {Kind::Interstitial, Kind::Rewarded}) {
        const auto& units = Units(k);
        if (units.empty()) lines.push_back(std::string(KindName(k)) + ": no unit");
        for (auto& [id, st] : units)
            lines.push_back(std::string(KindName(k)) + " " + id + ": " + StateName(st));
    }
    if (_bannerId.empty())
        lines.push_back("banner: no unit");
    else
        lines.push_back("banner " + _bannerId + ": " + (_bannerShown ? "shown" : "hidden"));
    return lines;
}

void LocalAdSdk::ShowMediationDebugger() {
    _screens->ShowDebugger(DebuggerLines());
}

void LocalAdSdk::RefreshDebugger() {
    // Redraws the debugger only if it is already open, so that a state change does not bring it
    // up.
    if (_screens->debuggerVisible()) _screens->ShowDebugger(DebuggerLines());
}

}  // namespace Plover::AdManager::StandIns
