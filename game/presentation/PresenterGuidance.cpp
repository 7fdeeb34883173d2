// The views that teach the game and answer the player: the first-level hint, the aim guide
// while the user pulls, the ring around the user's ball, the user's own plate, and the pop-up
// and punch of a passed gate. None of them changes play: they read it.
#include "engine/core/EngineContext.h"
#include "game/actors/GateView.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/rules/PlayerData.h"
#include "game/scene/ViewController.h"
#include "game/views/AimGuideView.h"
#include "game/views/CameraView.h"
#include "game/views/GatePopupView.h"
#include "game/views/NamePlateView.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"
#include "game/views/TutorialHintView.h"
#include "game/views/UserMarkerView.h"

engine::Vector3 Presenter::FlingForce(engine::Vector2 d) {
    // The force per unit of the normalised drag, against the drag's direction.
    constexpr float kForcePerDrag = -100.0f;
    return engine::Vector3(d.x * kForcePerDrag, 0, d.y * kForcePerDrag);
}

// Reads the rules' player and the user's ball, so both have to be set for the level before this
// runs. Each guidance view may be absent and is then skipped.
void Presenter::SetupGuidance() {
    const auto& guidance = _vc->guidance();
    PlayerData* user = _rule->player().get();
    if (auto* marker = guidance.userMarker())
        marker->SetTarget(_userPlayerView ? _userPlayerView->GetBodyTransform() : nullptr);
    if (auto* aim = guidance.aimGuide()) aim->Hide();
    if (auto* popups = guidance.gatePopups()) popups->Clear();
    if (user)
        if (NamePlateView* plate = _vc->uiViews().ranking()->FindPlate(user->guid()))
            plate->SetHighlight(true);
    // Otherwise the first guide of this level could start from the last pull of the previous one.
    _aimForce = engine::Vector3::zero();
}

void Presenter::StartGuidance() {
    if (auto* hint = _vc->guidance().tutorialHint()) hint->Show();
}

void Presenter::StopGuidance() {
    const auto& guidance = _vc->guidance();
    if (auto* hint = guidance.tutorialHint()) hint->Hide();
    if (auto* aim = guidance.aimGuide()) aim->Hide();
}

void Presenter::UpdateAimGuide(bool dragging, bool moved, bool released, engine::Vector2 dragVector) {
    AimGuideView* aim = _vc->guidance().aimGuide();
    if (!aim) return;
    // Worked out before the tests below, so a move made while the guide is hidden still counts. A
    // frame in which the drag holds still keeps the last force.
    if (moved) _aimForce = FlingForce(dragVector);
    PlayerView* ball = _userPlayerView.get();
    PlayerData* user = _rule->player().get();
    // The guide shows only while the user pulls an anchored ball. The force is zeroed once the
    // drag is over, not when the guide is merely hidden, so a guide that comes back within the
    // same drag has its direction at once.
    if (released || !dragging || !ball || !user || !ball->anchored()) {
        aim->Hide();
        if (!dragging) _aimForce = engine::Vector3::zero();
        return;
    }
    aim->Show(*ball, _aimForce, user->color());
}

void Presenter::UpdateHint() {
    TutorialHintView* hint = _vc->guidance().tutorialHint();
    // Asked by polling: once the ball has a shot to its count, OnShot is repeated on each call
    // until the hint reports done.
    if (hint && !hint->done() && _userPlayerView && _userPlayerView->shotCount() > 0) hint->OnShot();
}

void Presenter::OnGatePassed(const PlayerView& ball, const PlayerData& player, const GateView& gate) {
    auto it = _playerInfoViews.find(player.guid());
    // Comes before the camera tests, so the value on the player's plate is punched even when no
    // pop-up can be placed.
    if (it != _playerInfoViews.end() && it->second) it->second->PunchValue();
    GatePopupView* popups = _vc->guidance().gatePopups();
    CameraView* camera = _vc->gameViews().camera();
    if (!popups || !camera || !camera->main()) return;
    engine::Vector3 s = camera->main()->WorldToScreenPoint(ball.transform().position());
    // A point behind the camera still projects to some x and y, which would put the pop-up at a
    // meaningless place.
    if (s.z <= 0) return;  // behind the camera
    popups->Pop(GatePopupView::OperationText(gate.operation(), gate.operationValue()), player.color(),
                engine::Vector2(s.x, s.y));
}
