#include "game/presentation/UserBallControl.h"

#include <algorithm>
#include <utility>

#include "game/actors/PlayerView.h"
#include "game/rules/PlayerData.h"
#include "game/sound/GameSounds.h"
#include "game/views/AimGuideView.h"
#include "game/views/GatePopupView.h"
#include "game/views/NamePlateView.h"
#include "game/views/RankingViews.h"
#include "game/views/TutorialHintView.h"
#include "game/views/UserMarkerView.h"
#include "kit/Views/Ui/ScreenInputPoller.h"

namespace {
// Pull length of the user's ball per unit of the normalised drag. The pull vector is the
// direction (which has the drag's length) times this length, so it grows with the square of
// the drag.
constexpr float kPullLengthPerDrag = 10.0f;
// The force per pixel of the drag on the reference screen, against the drag's direction.
constexpr float kForcePerReferencePixel = -100.0f;
}  // namespace

UserBallControl::Drag UserBallControl::Drag::From(
    const Tessel::Scripts::Views::Ui::ScreenInputPoller& input) {
    Drag d;
    d.began = input.beginDrag();
    d.moved = input.drag();
    d.released = input.endDrag();
    d.holding = input.dragging();
    d.vector = input.dragVector();
    return d;
}

engine::Vector3 UserBallControl::FlingForce(engine::Vector2 d, float shorterSide) {
    // On the reference screen the factor is exactly 1, so its shots are those of a fixed force
    // per pixel; without a screen to measure by, the pixels count as the reference's.
    const float perPixel =
        kForcePerReferencePixel * (shorterSide > 0 ? ReferenceShorterSide / shorterSide : 1.0f);
    return engine::Vector3(d.x * perPixel, 0, d.y * perPixel);
}

engine::Vector2 UserBallControl::NormalizedDrag(engine::Vector2 d, float shorterSide) {
    if (!(shorterSide > 0)) return {};
    return {std::clamp(d.x / shorterSide, -1.0f, 1.0f), std::clamp(d.y / shorterSide, -1.0f, 1.0f)};
}

float UserBallControl::PullLength(engine::Vector2 n) {
    return n.magnitude() * kPullLengthPerDrag;
}

void UserBallControl::Setup(PlayerView* ball, std::shared_ptr<const PlayerData> user, RankingViews* ranking) {
    _ball = ball;
    _user = std::move(user);
    if (auto* marker = _guidance.userMarker()) marker->SetTarget(ball ? ball->GetBodyTransform() : nullptr);
    if (auto* aim = _guidance.aimGuide()) aim->Hide();
    if (auto* popups = _guidance.gatePopups()) popups->Clear();
    if (_user && ranking)
        if (NamePlateView* plate = ranking->FindPlate(_user->guid())) plate->SetHighlight(true);
    _aimForce = engine::Vector3::zero();
}

void UserBallControl::Start() {
    if (auto* hint = _guidance.tutorialHint()) hint->Show();
}

void UserBallControl::Stop() {
    if (auto* hint = _guidance.tutorialHint()) hint->Hide();
    if (auto* aim = _guidance.aimGuide()) aim->Hide();
}

void UserBallControl::Release() {
    if (auto* marker = _guidance.userMarker()) marker->SetTarget(nullptr);
    _ball.reset();
    _user = nullptr;
}

void UserBallControl::Step(const Drag& drag, engine::Vector2 screen, GameSounds& sounds) {
    const float shorterSide = std::min(screen.x, screen.y);
    PlayerView* ball = _ball.get();
    if (ball && drag.began) {
        ball->StartDrag();
        sounds.StartPull();
    }
    if (ball && drag.moved) {
        const engine::Vector2 n = NormalizedDrag(drag.vector, shorterSide);
        ball->Dragging(engine::Vector3(n.x, 0, n.y), PullLength(n));
        sounds.Pull(PullLength(n));
    }
    if (ball && drag.released) {
        ball->EndDrag(FlingForce(drag.vector, shorterSide));
        // Half the screen's shorter side is the hardest fling the sound tells apart.
        if (shorterSide > 0) sounds.Fling(drag.vector.magnitude() / shorterSide * 2.0f);
    }
    UpdateAimGuide(drag, shorterSide);
}

void UserBallControl::UpdateAimGuide(const Drag& drag, float shorterSide) {
    AimGuideView* aim = _guidance.aimGuide();
    if (!aim) return;
    if (drag.moved) _aimForce = FlingForce(drag.vector, shorterSide);
    PlayerView* ball = _ball.get();
    if (drag.released || !drag.holding || !ball || !_user || !ball->anchored()) {
        aim->Hide();
        if (!drag.holding) _aimForce = engine::Vector3::zero();
        return;
    }
    aim->Show(*ball, _aimForce, _user->color());
}

void UserBallControl::UpdateHint() {
    TutorialHintView* hint = _guidance.tutorialHint();
    if (hint && !hint->done() && _ball && _ball->shotCount() > 0) hint->OnShot();
}
