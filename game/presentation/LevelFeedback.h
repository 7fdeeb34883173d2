#pragma once
// What the play shows the player besides the game itself: a burst in a player's colour where a
// ball passes a gate or recolours a neutral object, a "+n %" over the user's ball when his share
// grew at a ranking, the big 3-2-1 of the last seconds, a pulse of the user's plate when his rank
// changes, and a short shake of the camera and stop of his ball when he hits another ball hard.
//
// It is feedback only: its effects draw from the effects' generator, never the game's, and the
// shake and the hit stop (which moves the camera and holds a body) are played only for a person
// at the controls, so a seeded, autoplayed or balancing run is the same with or without it. Calm (reduced
// motion) turns the shake, the hit stop and the springs off.
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Guid.h"
#include "engine/core/Vector.h"
#include "kit/Utils/StepRoutineDelegator.h"

class CountdownView;
class FxPlayer;
class GatePopupView;
class HitStopPlayer;
class PlayerView;
class RankingViews;
namespace engine {
class Camera;
class Transform;
}  // namespace engine
namespace Tessel::Scripts::Views {
class FxView;
}
namespace Tessel::Scripts::Presentations {
class CameraTracker;
}
using CameraTracker = Tessel::Scripts::Presentations::CameraTracker;

class LevelFeedback {
  public:
    static constexpr float kHardHit = 9.0f;           // impact speed from which a hit shakes
    static constexpr float kHitStopSeconds = 0.06f;   // how long the user's ball stands still
    static constexpr float kShakePerImpact = 0.025f;  // shake strength per unit of impact speed
    static constexpr float kMaxShake = 0.5f;

    struct Views {
        engine::Transform* fxRoot = nullptr;
        Tessel::Scripts::Views::FxView* burstTemplate = nullptr;
        GatePopupView* popups = nullptr;
        CountdownView* countdown = nullptr;
        RankingViews* ranking = nullptr;
    };

    LevelFeedback(Views views, Tessel::Scripts::Utils::StepRoutineDelegator routines);
    ~LevelFeedback();

    void SetCalm(bool calm);
    bool calm() const { return _calm; }

    // A level begins: the user's ball (whose hard hits shake and stop), the camera that follows
    // it, and whether a person plays it.
    void StartLevel(PlayerView* userBall, CameraTracker* camera, engine::Camera* view, bool personPlays);
    void EndLevel();
    void ManualUpdate(float deltaTime);

    void Burst(engine::Vector3 position, engine::Color color);
    // The user's share at a ranking (0..100) in his colour; "+n %" over his ball when it grew.
    void ShareRanked(int share, engine::Color color);
    void TimeShows(int seconds);
    void UserRankChanged(const engine::Guid& user, int before, int now);
    // The user's ball met another at this speed; no stop while he pulls it (his release must
    // not fall into the stop).
    void UserHit(float impactSpeed, bool userPulling);

    // The win's confetti in the winner's colour: its systems take that colour and a lighter
    // shade of it in turn, so that it reads as his and not as one flat colour.
    static void ColourWinEffect(Tessel::Scripts::Views::FxView& fx, engine::Color winner);
    // The lighter shade: a third of the way to white.
    static engine::Color LighterShade(engine::Color c);

    // For tests: bursts played since the start, hit stops and shakes played this level.
    int burstsPlayed() const { return _bursts; }
    int hitStopsPlayed() const { return _hitStops; }
    int shakesPlayed() const { return _shakes; }

  private:
    Views _views;
    Tessel::Scripts::Utils::StepRoutineDelegator _routines;
    std::unique_ptr<FxPlayer> _burstFx;
    std::unique_ptr<HitStopPlayer> _hitStop;
    PlayerView* _userBall = nullptr;
    CameraTracker* _camera = nullptr;
    engine::Camera* _view = nullptr;
    bool _personPlays = false;
    bool _calm = false;
    int _lastShare = -1;
    int _bursts = 0, _hitStops = 0, _shakes = 0;
};
