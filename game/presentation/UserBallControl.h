#pragma once
// The user's hold on his ball and the guidance around it: a drag pulls the ball back, its
// release flings it; the aim guide shows the coming fling while the ball is held; the ring
// marks the user's ball, his ranking plate is highlighted, and the first-level hint goes once
// he has shot. The guidance only reads play; the pull and the fling are the user's moves.
#include <memory>

#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"
#include "game/scene/ViewController.h"

namespace Tessel::Scripts::Views::Ui {
class ScreenInputPoller;
}
class PlayerView;
class PlayerData;
class GameSounds;

class UserBallControl {
  public:
    // One physics step's drag, as the screen's input poller reports it.
    struct Drag {
        bool began = false;      // a drag started in this step
        bool moved = false;      // the drag moved in this step
        bool released = false;   // the drag ended in this step
        bool holding = false;    // a drag is going on
        engine::Vector2 vector;  // the drag in screen pixels
        static Drag From(const Tessel::Scripts::Views::Ui::ScreenInputPoller& input);
    };

    explicit UserBallControl(const ViewController::Guidance& guidance) : _guidance(guidance) {}

    // The force a release of the drag gives the ball: opposite to the drag, screen x to world x
    // and screen y to world z. Its size follows the drag as a share of the screen's shorter side
    // (`shorterSide` in the same pixels as the drag), so that one gesture is one shot on every
    // screen: 100 force units per pixel on a screen whose shorter side is ReferenceShorterSide
    // pixels, proportionally less per pixel on a denser one.
    static engine::Vector3 FlingForce(engine::Vector2 dragVector, float shorterSide);
    // A 1080-pixel-wide phone rendered at 0.85 of its resolution.
    static constexpr float ReferenceShorterSide = 918.0f;
    // The drag as a share of the screen's shorter side, each component within -1 to 1: the pull's
    // measure, so that the ball is pulled back alike on every screen.
    static engine::Vector2 NormalizedDrag(engine::Vector2 dragVector, float shorterSide);
    // How far a drag of this normalised length pulls the ball back.
    static float PullLength(engine::Vector2 normalizedDrag);

    // A level's user and his ball (null when the level has none): the ring is put on the ball,
    // the aim guide and the gate pop-ups are cleared, the user's plate in `ranking` is highlighted.
    void Setup(PlayerView* ball, std::shared_ptr<const PlayerData> user, RankingViews* ranking);
    // Play starts: the hint is shown.
    void Start();
    // Play stops: the hint and the aim guide go.
    void Stop();
    // The level is torn down: the ring lets go of the ball.
    void Release();

    // One physics step of play: the pull and the fling of the user's ball with their sounds, then
    // the aim guide. `screen` is the render resolution in pixels, the drag's own units.
    void Step(const Drag& drag, engine::Vector2 screen, GameSounds& sounds);
    // Every frame: the hint learns of the first shot.
    void UpdateHint();

    // The release the drag would give now (zero when nothing is held).
    engine::Vector3 aimForce() const { return _aimForce; }

  private:
    void UpdateAimGuide(const Drag& drag, float shorterSide);

    const ViewController::Guidance& _guidance;
    engine::Ref<PlayerView> _ball;
    std::shared_ptr<const PlayerData> _user;
    engine::Vector3 _aimForce;
};
