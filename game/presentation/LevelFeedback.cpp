/*
 * Answers events of play with bursts, pop-ups, the countdown, plate pulses, camera shakes and hit
 * stops. StartLevel hands over the ball and cameras and resets the level's state; the event
 * methods then act on them until EndLevel lets them go. A view that is missing, or a ball or
 * camera not given, simply mutes the effect concerned. A hit stop is advanced only through
 * ManualUpdate.
 */
#include "game/presentation/LevelFeedback.h"

#include <algorithm>
#include <string>

#include "engine/render/Camera.h"
#include "game/actors/PlayerView.h"
#include "game/rules/GameData.h"
#include "game/util/FxPlayer.h"
#include "game/util/HitStopPlayer.h"
#include "game/views/CameraTracker.h"
#include "game/views/CountdownView.h"
#include "game/views/GatePopupView.h"
#include "game/views/RankingViews.h"
#include "kit/Views/FxView.h"

namespace {
constexpr int kBurstPool = 8;
}

LevelFeedback::LevelFeedback(Views views, Tessel::Scripts::Utils::StepRoutineDelegator routines)
    : _views(views), _routines(routines) {
    if (_views.burstTemplate && _views.fxRoot) {
        _burstFx = std::make_unique<FxPlayer>(_views.fxRoot, _views.burstTemplate, kBurstPool);
        _burstFx->Initialize();
    }
}

// Defined here, where FxPlayer and HitStopPlayer are complete types, as their unique_ptr members
// need for deletion.
LevelFeedback::~LevelFeedback() = default;

void LevelFeedback::SetCalm(bool calm) {
    _calm = calm;
    if (_views.countdown) _views.countdown->SetCalm(calm);
}

void LevelFeedback::StartLevel(PlayerView* userBall, CameraTracker* camera, engine::Camera* view,
                               bool personPlays) {
    _userBall = userBall;
    _camera = camera;
    _view = view;
    _personPlays = personPlays;
    _lastShare = -1;
    _hitStops = _shakes = 0;
    _hitStop =
        userBall && userBall->rigidbody() ? std::make_unique<HitStopPlayer>(userBall->rigidbody()) : nullptr;
    if (_views.countdown) _views.countdown->Hide();
}

// Call it while the ball still exists: ending a stop gives the velocities back to its body.
void LevelFeedback::EndLevel() {
    _hitStop.reset();  // a stop in progress lets the ball go with its velocities
    _userBall = nullptr;
    _camera = nullptr;
    _view = nullptr;
    if (_views.countdown) _views.countdown->Hide();
}

void LevelFeedback::ManualUpdate(float deltaTime) {
    if (_hitStop) _hitStop->ManualUpdate(deltaTime);
}

void LevelFeedback::Burst(engine::Vector3 position, engine::Color color) {
    if (!_burstFx) return;
    ++_bursts;
    _routines.Start(_burstFx->CoPlay(position, color));
}

void LevelFeedback::ShareRanked(int share, engine::Color color) {
    const int before = _lastShare;
    // Stored before the early returns, so growth is measured from the last ranking even when
    // nothing popped up. Shares of 20, 15 and 18 show only a gain of 3; a level's first ranking
    // finds -1 here and stays silent.
    _lastShare = share;
    if (before < 0 || share <= before || !_views.popups || !_view || !_userBall) return;
    const engine::Vector3 s = _view->WorldToScreenPoint(_userBall->transform().position());
    if (s.z <= 0) return;  // behind the camera
    _views.popups->Pop(
        GameData::Current().strings().Format("share.gained", {{"n", std::to_string(share - before)}}), color,
        engine::Vector2(s.x, s.y));
}

void LevelFeedback::TimeShows(int seconds) {
    if (_views.countdown) _views.countdown->ShowSeconds(seconds);
}

void LevelFeedback::UserRankChanged(const engine::Guid& user, int before, int now) {
    if (before > 0 && now > 0 && now != before && _views.ranking) _views.ranking->Pulse(user, _calm);
}

void LevelFeedback::UserHit(float impactSpeed, bool userPulling) {
    // Only for a person at the controls: the computer's aim (autoplay) reads the camera.
    if (impactSpeed < kHardHit || _calm || !_personPlays) return;
    if (_camera) {
        // Speed 12 shakes at 0.3; from speed 20 on the cap of 0.5 holds.
        _camera->Shake(std::min(kMaxShake, impactSpeed * kShakePerImpact));
        ++_shakes;
    }
    if (!userPulling && _hitStop && !_hitStop->playing()) {
        _hitStop->Play(kHitStopSeconds);
        // Counted only if the stop really began.
        if (_hitStop->playing()) ++_hitStops;
    }
}

engine::Color LevelFeedback::LighterShade(engine::Color c) {
    constexpr float kToWhite = 1.0f / 3.0f;
    // A channel of 0.4 becomes 0.6, while 1 stays 1; alpha is untouched.
    return {c.r + (1 - c.r) * kToWhite, c.g + (1 - c.g) * kToWhite, c.b + (1 - c.b) * kToWhite, c.a};
}

void LevelFeedback::ColourWinEffect(Tessel::Scripts::Views::FxView& fx, engine::Color winner) {
    const engine::Color shades[2] = {winner, LighterShade(winner)};
    size_t i = 0;
    for (auto& ref : fx._particles)
        if (engine::ParticleSystem* p = ref.get()) {
            // The index moves on only for systems that exist, so an empty reference does not break
            // the alternation.
            const engine::Color c = shades[i++ % 2];
            // Each system keeps its own alpha.
            p->main.startColor = engine::Color(c.r, c.g, c.b, p->main.startColor.a);
        }
}
