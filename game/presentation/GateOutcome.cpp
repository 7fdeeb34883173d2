/*
 * Turns the gates and neutral objects a ball met in a physics step into changes of value, size,
 * colour and paint. Apply handles the gates first, so a neutral struck in the same step comes
 * after the player's value has settled. Each gate runs the rule, the figures and the sound, then
 * size, brush and label from the new value, then PopUp and the burst, and is destroyed last. The
 * brushes, sounds and feedback are borrowed pointers that must be set.
 */
#include "game/presentation/GateOutcome.h"

#include <algorithm>

#include "game/actors/ColorlessView.h"
#include "game/actors/GateView.h"
#include "game/actors/PlayerView.h"
#include "game/painting/BrushManipulator.h"
#include "game/presentation/LevelFeedback.h"
#include "game/presentation/LevelStats.h"
#include "game/rules/GameData.h"
#include "game/rules/GameRule.h"
#include "game/scene/ViewController.h"
#include "game/sound/GameSounds.h"
#include "game/views/CameraView.h"
#include "game/views/GatePopupView.h"
#include "game/views/PlayerInfoView.h"

namespace {
// A ball grows with its player's value on an ease-out curve, from 1 at value 0 to its largest
// size at kFullSizeValue and above.
constexpr int kFullSizeValue = 180;
constexpr float kLargestBallScale = 7.0f;
// The curve's height: 6.3 as the float just below it, the value the sizes were tuned with. It
// overshoots 7 a little near the top, which the clamp takes off.
constexpr float kBallScaleGrowth = 6.2999997f;
}  // namespace

// At value 90, t is 0.5 and the ease-out term is 1 - 0.25 = 0.75, which gives about 5.73. The
// clamp already holds the result at 7 from value 141 on, and a negative value counts as 0 and
// gives 1.
float GateOutcome::CalcBallScale(int value) {
    if (value >= kFullSizeValue) return kLargestBallScale;
    float t = std::clamp(static_cast<float>(value) / static_cast<float>(kFullSizeValue), 0.0f, 1.0f);
    float scale = 1.0f + kBallScaleGrowth * (1.0f - (t - 1.0f) * (t - 1.0f));
    return std::clamp(scale, 1.0f, kLargestBallScale);
}

void GateOutcome::Apply(PlayerView& ball, PlayerData& player, bool byUser, GameRule& rule, LevelStats& stats,
                        const LevelActors& actors) {
    for (auto& gateRef : ball.enteredGatesOnFrame()) {
        GateView* gate = gateRef.get();
        if (!gate) continue;
        // The operation has to come first: the count, size, brush and label below all read
        // player.value() after it. With several gates in one step, each works on the result of the
        // one before.
        rule.ApplyOperation(player, gate->operation(), gate->operationValue());
        stats.CountGate(player.guid(), gate->operation(), player.value());
        _sounds->GatePassed(gate->operation(), byUser);
        float scale = CalcBallScale(player.value());
        ball.SetSize(scale);
        _brushes->SetSize(&ball.transform(), scale);
        PlayerInfoView* label = actors.Label(player.guid());
        if (label) {
            label->SetValueText(player.value());
            const Theme::Inks& inks = GameData::Current().theme().inks();
            label->SetValueColor(player.isMaxValue() ? inks.valueAtMax : inks.valueNormal);
            label->SetTextNormalizeSize(static_cast<float>(player.value()) /
                                        static_cast<float>(player.maxValue));
        }
        PopUp(ball, player, *gate, label);
        _feedback->Burst(ball.transform().position(), player.color());
        // Last, because PopUp above still reads the gate's operation and value.
        actors.gateSpawner->DestroyGate(gate);
    }
    for (auto& neutralRef : ball.collidedColorlessViewsOnFrame()) {
        ColorlessView* neutral = neutralRef.get();
        if (!neutral) continue;
        neutral->SetColor(player.color());
        stats.CountNeutral(player.guid());
        _sounds->Recolored(byUser);
        _feedback->Burst(neutral->transform().position(), player.color());
        // The brush gets the neutral's own value, not the striking player's.
        _brushes->GenerateBrush(&neutral->transform(), player.paintColor(), neutral->value());
    }
}

void GateOutcome::PopUp(const PlayerView& ball, const PlayerData& player, const GateView& gate,
                        PlayerInfoView* label) {
    // Done before the checks below, so the label still punches when no pop-up can be shown.
    if (label) label->PunchValue();
    GatePopupView* popups = _vc->guidance().gatePopups();
    CameraView* camera = _vc->gameViews().camera();
    if (!popups || !camera || !camera->main()) return;
    engine::Vector3 s = camera->main()->WorldToScreenPoint(ball.transform().position());
    if (s.z <= 0) return;  // behind the camera
    popups->Pop(GatePopupView::OperationText(gate.operation(), gate.operationValue()), player.color(),
                engine::Vector2(s.x, s.y));
}
