#include "game/presentation/CameraFit.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/actors/LevelView.h"
#include "game/actors/PlayerView.h"
#include "game/painting/PaintableGround.h"
#include "game/presentation/LevelActors.h"
#include "game/presentation/LevelBuilder.h"
#include "game/scene/ViewController.h"
#include "game/util/GroundArea.h"
#include "game/views/CameraFraming.h"
#include "game/views/CameraView.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"
#include "kit/Views/FxView.h"

using engine::Ctx;

namespace {

// The camera comes no nearer than this fraction (one over it) of the rig's height in the scene.
constexpr float kNearestCameraFraction = 3;
// Free room above a ball's label, in screen pixels.
constexpr float kLabelMarginPixels = 30;
// The user's ball spans at least this share of the screen's shorter side when a level starts.
constexpr float kBallShare = 0.055f;

// The x-z bounds of everything the layout shows.
engine::Rect ShownArea(const engine::SceneObject& layout) {
    engine::Rect area;
    for (auto* r : layout.GetComponentsInChildren<engine::MeshRenderer>())
        area = GroundArea::Union(area, GroundArea::Of(*r));
    return area;
}

// The share of the screen's height that a ball's label takes above the ball.
float LabelHeight(ViewController& vc, PlayerInfoView& label) {
    const float height = static_cast<float>(Ctx().screen.height);
    auto* canvas = vc.uiViews().canvasRoot()->sceneObject().GetComponent<engine::Canvas>();
    engine::UiRect* r = label.sceneObject().uiRect();
    if (!canvas || !r || height <= 0) return 0;
    return (r->sizeDelta().y * canvas->scaleFactor + kLabelMarginPixels) / height;
}

// The lowest screen row (viewport y) that the UI along the top edge reaches: whatever the
// canvas anchors to its top edge (the timer, buttons), the ranking by its plates.
float TopUiBottom(ViewController& vc) {
    auto& ui = vc.uiViews();
    const float height = static_cast<float>(Ctx().screen.height);
    if (height <= 0) return 1;
    if (auto* canvas = ui.canvasRoot()->sceneObject().GetComponent<engine::Canvas>())
        canvas->Prepare(Ctx().screen);
    float lowest = height;
    auto lowerEdge = [&](engine::UiRect* r) {
        if (!r) return;
        engine::Vector3 c[4];
        r->GetWorldCorners(c);
        lowest = std::min({lowest, c[0].y, c[1].y, c[2].y, c[3].y});
    };
    // The ranking by where its plates stand once sorted: a plate gliding or swelling on its way
    // there does not move the framing.
    if (engine::UiRect* bar = ui.ranking()->sceneObject().uiRect(); bar && ui.ranking()->plateCount() > 0) {
        engine::Vector3 c[4];
        bar->GetWorldCorners(c);
        const float top = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        const float scale = bar->lossyScale().y;
        lowest = std::min(lowest, top - ui.ranking()->LayoutHeight() * scale);
    }
    for (engine::Transform* child : ui.canvasRoot()->children()) {
        engine::UiRect* r = child->asUiRect();
        if (!r || !child->sceneObject().activeSelf() || &child->sceneObject() == &ui.ranking()->sceneObject())
            continue;
        if (r->anchorMin().y == 1 && r->anchorMax().y == 1) lowerEdge(r);
    }
    return lowest / height;
}

}  // namespace

CameraFit::CameraFit(ViewController* vc) : _vc(vc) {
    auto& gameViews = _vc->gameViews();
    _cameraPositionAtStart = gameViews.camera()->transform().position();
    _cameraAnglesAtStart = gameViews.camera()->main()->transform().localEulerAngles();
    if (gameViews.completeFx())
        _completeFxAnglesAtStart = gameViews.completeFx()->transform().localEulerAngles();
}

bool CameraFit::Stale() const {
    return Ctx().screen.resolutionVersion != _framedScreenVersion;
}

void CameraFit::Fit(const LevelActors& actors, PlayerInfoView* userLabel, bool levelStart) {
    if (!actors.camera || !actors.level || !actors.user) return;
    auto& gameViews = _vc->gameViews();
    // The ranking's layout follows the screen's shape, and the rows left free below it with it.
    if (RankingViews* ranking = _vc->uiViews().ranking()) ranking->FitScreen();
    engine::Camera* main = gameViews.camera()->main();
    engine::Vector3 angles = _cameraAnglesAtStart;
    angles.x = CameraFraming::PitchFor(main->aspect(), angles.x);
    main->transform().SetLocalEulerAngles(angles);
    // The effect the camera carries keeps its tilt in the world.
    if (auto* fx = gameViews.completeFx()) {
        engine::Vector3 fxAngles = _completeFxAnglesAtStart;
        fxAngles.x -= angles.x - _cameraAnglesAtStart.x;
        fx->transform().SetLocalEulerAngles(fxAngles);
    }
    CameraFraming::Setup framing;
    framing.floor =
        LevelBuilder::FloorArea(actors.level->sceneObject().GetComponentsInChildren<PaintableGround>());
    framing.arena = ShownArea(actors.level->sceneObject());
    framing.freeTop = TopUiBottom(*_vc);
    if (userLabel) framing.labelHeight = LabelHeight(*_vc, *userLabel);
    framing.minHeight = _cameraPositionAtStart.y / kNearestCameraFraction;
    framing.groundY = actors.level->transform().position().y;
    // A ball grown by its gates is followed as the level started it: a turned screen gets the
    // framing a level started on it would have.
    if (levelStart) _startBallHeight = actors.user->GetBodyTransform()->position().y - framing.groundY;
    framing.targetY = _startBallHeight;
    framing.ballRadius = _startBallHeight;  // it rests on the floor
    framing.ballShare = kBallShare;
    CameraFraming fit(*main, framing);
    actors.camera->SetFraming(fit);
    actors.camera->SetupPosition(fit.offset());
    if (!levelStart) actors.camera->FocusImmediately();
    _framedScreenVersion = Ctx().screen.resolutionVersion;
}
