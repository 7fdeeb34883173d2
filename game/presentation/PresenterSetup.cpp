// Construction, level setup, level start and level teardown.
#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "game/actors/ColorlessView.h"
#include "game/actors/GateSpawner.h"
#include "game/actors/LevelView.h"
#include "game/actors/PlayerAiManipulator.h"
#include "game/actors/PlayerView.h"
#include "game/painting/BrushManipulator.h"
#include "game/painting/PaintCamera.h"
#include "game/painting/PaintableGround.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/rules/LevelModel.h"
#include "game/scene/ViewController.h"
#include "game/sound/GameSounds.h"
#include "game/util/GroundArea.h"
#include "game/util/ListExtensions.h"
#include "game/views/CameraFraming.h"
#include "game/views/CameraTracker.h"
#include "game/views/CameraView.h"
#include "game/views/PlayerInfoPositioner.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultView.h"
#include "game/views/TimerView.h"
#include "kit/Views/FxView.h"
#include "kit/Views/Ui/ScreenInputPoller.h"

using engine::Ctx;
using Tessel::Scripts::Views::Ui::ScreenInputPoller;

namespace {

// The x-z bounds of every paintable ground together.
engine::Rect FloorArea(const std::vector<PaintableGround*>& grounds) {
    engine::Rect area;
    for (PaintableGround* g : grounds) area = GroundArea::Union(area, g->worldArea());
    return area;
}

// The x-z bounds of everything the layout shows.
engine::Rect ShownArea(const engine::SceneObject& layout) {
    // Takes in every mesh of the layout, walls and scenery too, where FloorArea counts the
    // paintable ground alone.
    engine::Rect area;
    for (auto* r : layout.GetComponentsInChildren<engine::MeshRenderer>())
        area = GroundArea::Union(area, GroundArea::Of(*r));
    return area;
}

// The share of the screen's height that a ball's label takes above the ball.
float LabelHeight(ViewController& vc, PlayerInfoView& label) {
    // The label's height in canvas units times the canvas scale gives pixels, and 30 more are kept
    // as a margin: 40 units at scale 2 on a screen 2000 high make (80 + 30) / 2000 = 0.055.
    // Without a canvas or a rect no room is kept.
    const float height = static_cast<float>(Ctx().screen.height);
    auto* canvas = vc.uiViews().canvasRoot()->sceneObject().GetComponent<engine::Canvas>();
    engine::UiRect* r = label.sceneObject().uiRect();
    if (!canvas || !r || height <= 0) return 0;
    return (r->sizeDelta().y * canvas->scaleFactor + 30) / height;
}

// The lowest screen row (viewport y) that the UI along the top edge reaches: whatever the
// canvas anchors to its top edge (the timer, buttons), the ranking by its plates.
float TopUiBottom(ViewController& vc) {
    auto& ui = vc.uiViews();
    const float height = static_cast<float>(Ctx().screen.height);
    if (height <= 0) return 1;
    // The canvas is prepared for the present screen first, so that the corners read below belong
    // to this resolution and not to the one before a change.
    if (auto* canvas = ui.canvasRoot()->sceneObject().GetComponent<engine::Canvas>())
        canvas->Prepare(Ctx().screen);
    // Starts at the top of the screen, so with nothing along the top edge the result is 1 and the
    // whole height is free. A lowest corner at 1700 on a screen 2000 high gives 0.85.
    float lowest = height;
    auto lowerEdge = [&](engine::UiRect* r) {
        if (!r) return;
        engine::Vector3 c[4];
        r->GetWorldCorners(c);
        lowest = std::min({lowest, c[0].y, c[1].y, c[2].y, c[3].y});
    };
    for (engine::Transform* plate : ui.ranking()->transform().children()) lowerEdge(plate->asUiRect());
    for (engine::Transform* child : ui.canvasRoot()->children()) {
        engine::UiRect* r = child->asUiRect();
        // The ranking is left out here because its plates have been measured one by one above;
        // hidden elements take no room.
        if (!r || !child->sceneObject().activeSelf() || &child->sceneObject() == &ui.ranking()->sceneObject())
            continue;
        // Both anchors have to sit on the top edge. A panel stretched over the whole screen has
        // its lower anchor at 0 and is passed over; counted, it would leave no free rows at all.
        if (r->anchorMin().y == 1 && r->anchorMax().y == 1) lowerEdge(r);
    }
    return lowest / height;
}

}  // namespace

Presenter::Presenter(ViewController* vc, StepRoutineDelegator routineDelegator,
                     DebugParameters* debugParameters)
    : _vc(vc), _coDelegator(routineDelegator), _debugParameters(debugParameters) {
    auto& gameViews = _vc->gameViews();
    _brushManipulator = std::make_unique<BrushManipulator>(gameViews.fxRoot(), _vc->templates().brushView());
    _playerInfoPositioner = std::make_unique<PlayerInfoPositioner>(gameViews.camera()->main());
    // The scene's own placement is kept before any level moves the camera. FitCameraToScreen works
    // from these values each time, so repeated fits do not add up.
    _cameraPositionAtStart = gameViews.camera()->transform().position();
    _cameraAnglesAtStart = gameViews.camera()->main()->transform().localEulerAngles();
    if (gameViews.completeFx())
        _completeFxAnglesAtStart = gameViews.completeFx()->transform().localEulerAngles();
    _sounds = std::make_unique<GameSounds>();
}

Presenter::~Presenter() = default;

LevelView* Presenter::level() const {
    return _level.get();
}

void Presenter::Initialize(IGameRule* gameRule) {
    // Another kind of IGameRule leaves _rule null, which ManualUpdate and PlayedTime allow for but
    // the level setup does not: it needs a GameRule.
    _rule = dynamic_cast<GameRule*>(gameRule);
    auto& gameViews = _vc->gameViews();
    auto& uiViews = _vc->uiViews();
    // Drags are normalised by the screen's width; ManualFixedUpdate turns the normalised drag into
    // the pull of the ball.
    uiViews.playerInput()->Initialize(ScreenInputPoller::NormalizeBase::ScreenWidth);
    gameViews.debugLevelView()->onDrawGizmos = [this] { OnDrawGizmo(); };
    gameViews.paintCamera()->Initialize();
    // Follows the paint camera's Initialize, so that the debug image is given the texture in use
    // from then on.
    uiViews.debugImage()->texture = gameViews.paintCamera()->texture();
    // Whatever layout was left in the scene goes away.
    auto kids = gameViews.levelRoot()->children();
    for (auto* child : kids) Ctx().scene().Destroy(&child->sceneObject());
}

void Presenter::Dispose() {}

engine::StepRoutine Presenter::CoOnStartGame() {
    co_return;
}

// Builds a level in two parts with a frame between them: first the layout, balls, labels and
// camera, then the brushes and guidance. It adds to _allPlayerViews without emptying it, so
// DisposeLevel has to run between two levels. On a bad model or template it calls onError and ends
// before anything of the old state is touched.
engine::StepRoutine Presenter::CoSetupLevel(ILevelModel* model, std::function<void()> onError) {
    auto* levelModel = dynamic_cast<LevelModel*>(model);
    if (!levelModel) {
        Ctx().log.Error("[Presenter] LevelModelが不正です");
        if (onError) onError();
        // A bad level costs one frame, so that a list of bad levels never spins in one frame.
        co_await engine::NextFrame{};
        co_return;
    }
    std::string why;
    LevelView* levelTemplate = Ctx().resources().Load<LevelView>(levelModel->templatePath(), &why);
    if (!levelTemplate) {
        Ctx().log.Error("[Presenter] Levelがロードできません");
        if (!why.empty()) Ctx().log.Error("[Presenter] " + levelModel->templatePath() + ": " + why);
        if (onError) onError();
        // Costs one frame, for the same reason as a bad model above.
        co_await engine::NextFrame{};
        co_return;
    }

    auto& gameViews = _vc->gameViews();
    auto& uiViews = _vc->uiViews();
    auto& templates = _vc->templates();
    auto& scene = Ctx().scene();

    // Wipes the paint of the last level, which would otherwise count in this level's ranking.
    gameViews.paintCamera()->Clear();
    _level = scene.Instantiate(*levelTemplate, gameViews.levelRoot());
    _level->Initialize();
    uiViews.playerInput()->ClearInput();
    // A new spawner for each level, as the gate positions belong to the layout. CoOnStartLevel
    // starts it.
    _gateSpawner = std::make_unique<GateSpawner>(templates.gateView(), &_level->transform(),
                                                 _level->GetGateSpawnPositions());

    uiViews.levelCompleteView()->sceneObject().SetActive(false);
    gameViews.completeFx()->sceneObject().SetActive(false);
    uiViews.resultView()->sceneObject().SetActive(false);
    uiViews.ranking()->sceneObject().SetActive(true);

    // The full game time, from which ManualFixedUpdate counts down; PlayedTime is 0 at this point.
    _timer = static_cast<float>(_rule->gameTime());
    uiViews.timer()->SetTime(GetTime());

    // The user's ball first, then the opponents' in the rules' order.
    PlayerData* user = _rule->player().get();
    PlayerView* userView = scene.Instantiate(*templates.playerView(), gameViews.playerRoot());
    userView->Init(user->guid(), user->color());
    userView->SetSize(static_cast<float>(user->value()));
    _userPlayerView = userView;
    _allPlayerViews.push_back(_userPlayerView);

    // The callback looks _gateSpawner up at each call instead of holding the spawner itself, so it
    // follows the member if that is replaced.
    _enemyAi =
        std::make_unique<PlayerAiManipulator>(_rule, [this] { return _gateSpawner->GetCurrentInfo(); });
    for (const auto& enemyPtr : _rule->enemies()) {
        PlayerData* enemy = enemyPtr.get();
        PlayerView* view = scene.Instantiate(*templates.playerView(), gameViews.playerRoot());
        view->Init(enemy->guid(), enemy->color());
        view->SetSize(static_cast<float>(enemy->value()));
        // Opponents go into both lists: _enemieViews holds them alone, _allPlayerViews holds them
        // after the user's ball.
        _enemieViews.emplace_back(view);
        _allPlayerViews.emplace_back(view);
        _enemyAi->GenerateAi(enemyPtr, view);
    }
    // With autoplay the user's ball is given an AI like the opponents'. The drag input in
    // ManualFixedUpdate is not switched off by this.
    if (_userAutoplay) _enemyAi->GenerateAi(_rule->player(), userView);

    _levelStats.Begin(*_rule);
    // Start positions.
    const int playerCount = levelModel->playerCount();
    std::vector<engine::Vector3> spawns = _level->GetPlayerSpawnPositions();
    // With too few positions the error is logged and setup goes on: the balls stay where they were
    // instantiated and no spawn is recorded.
    if (static_cast<int>(spawns.size()) < playerCount) {
        Ctx().log.Error("Levelのプレイヤー配置場所が足りません");
    } else {
        // Only the first playerCount positions are shuffled, so with five positions and three
        // players the last two are never used.
        std::vector<engine::Vector3> firstN(spawns.begin(), spawns.begin() + playerCount);
        std::vector<engine::Vector3> shuffled = ListExtensions::ToList(ListExtensions::Shuffle(firstN));
        size_t pairs = std::min(shuffled.size(), _allPlayerViews.size());
        for (size_t i = 0; i < pairs; ++i) {
            PlayerView* ball = _allPlayerViews[i].get();
            engine::Vector3 pos = shuffled[i];
            // Looks up which position of the unshuffled list the ball got, for the statistics:
            // with A, B, C shuffled to C, A, B the first ball records 2. Two equal positions would
            // both record the first one's index.
            int spawn = static_cast<int>(std::find(firstN.begin(), firstN.end(), pos) - firstN.begin());
            // When the level fixes the user's place, the ball goes there and -1 records that it
            // came from no entry of the list. The position drawn for it stays empty.
            if (ball == _userPlayerView.get() && !levelModel->enableRandomPlaceUser()) {
                pos = _level->GetUserPlayerSpawnPosition();
                spawn = -1;
            }
            ball->transform().SetPosition(pos);
            _levelStats.SetSpawn(ball->playerGuid(), spawn);
        }
    }

    engine::SceneObject& root = _vc->sceneObject();
    const engine::Color colorless = _rule->colorless.GetColor();
    for (ColorlessView* neutral : root.GetComponentsInChildren<ColorlessView>()) neutral->Init(colorless);
    // The paint covers this level's floor and nothing else, so that every sample of the ranking
    // lies on ground that can be painted.
    std::vector<PaintableGround*> grounds = root.GetComponentsInChildren<PaintableGround>();
    gameViews.paintCamera()->FitTo(FloorArea(grounds));
    // Read back after FitTo, so that the grounds are given the area the paint camera reports for
    // its texture.
    const engine::Rect paintArea = gameViews.paintCamera()->paintArea();
    for (PaintableGround* ground : grounds) {
        ground->Initialize(gameViews.paintCamera()->texture());
        ground->SetPaintArea(paintArea);
    }

    _playerInfoViews.clear();
    for (auto& ballRef : _allPlayerViews) {
        PlayerView* ball = ballRef.get();
        PlayerData* player = _rule->FindPlayer(ball->playerGuid()).get();
        PlayerInfoView* label = scene.Instantiate(*templates.playerInfoView(), uiViews.infoViewRoot());
        label->Initialize();
        label->SetValueText(player->value());
        label->SetNameText(player->name());
        label->SetNameColor(player->color());
        // Keyed by the player's guid, by which ManualFixedUpdate finds the label again when a gate
        // changes the value.
        _playerInfoViews[player->guid()] = label;
        _playerInfoPositioner->Add(label, &ball->transform());
    }

    uiViews.ranking()->Initialize(_rule->allPlayers());

    _camera = std::make_unique<CameraTracker>(gameViews.camera(), _userPlayerView->GetBodyTransform());
    // Cannot come earlier: the fit needs the tracker, the level and the user's ball, takes the
    // label's height from _playerInfoViews and measures the ranking's plates.
    FitCameraToScreen();
    _camera->SetOffset(engine::Vector3::zero());
    _camera->SetSpeed(3);
    // Comes after the framing and the offset, so that the camera begins the level in its place
    // instead of travelling there at the follow speed.
    _camera->FocusImmediately();

    co_await engine::NextFrame{};

    for (auto& ballRef : _allPlayerViews) {
        PlayerView* ball = ballRef.get();
        PlayerData* player = _rule->FindPlayer(ball->playerGuid()).get();
        _brushManipulator->GenerateBrush(&ball->transform(), player->color(), player->value());
    }
    SetupGuidance();
    // Opens ManualFixedUpdate now that the balls have their brushes. While _started is false, the
    // clock, the drags and the opponents' AI still wait for CoOnStartLevel.
    _setupLevel = true;
    _started = false;
}

// Setting _started lets the clock and the user's drags run at once; the gates and the opponents'
// AI are started a second later.
engine::StepRoutine Presenter::CoOnStartLevel() {
    Ctx().log.Info("[Presenter] Start Level");
    _started = true;
    StartGuidance();
    co_await engine::WaitSeconds{1};
    _gateSpawner->Start();
    _enemyAi->Start();
}

// The view fits the screen's shape: the floor's width sets the distance (never nearer than a
// third of the scene's placement of the rig), the UI along the top the rows kept free.
void Presenter::FitCameraToScreen() {
    // Returning here leaves _framedScreenVersion as it was, so the screen is not taken as framed.
    if (!_camera || !_level || !_userPlayerView) return;
    auto& gameViews = _vc->gameViews();
    engine::Camera* main = gameViews.camera()->main();
    // The pitch is worked out from the scene's own angles and set before CameraFraming is built,
    // which is given this camera.
    engine::Vector3 angles = _cameraAnglesAtStart;
    angles.x = CameraFraming::PitchFor(main->aspect(), angles.x);
    main->transform().SetLocalEulerAngles(angles);
    // The effect the camera carries keeps its tilt in the world.
    if (auto* fx = gameViews.completeFx()) {
        engine::Vector3 fxAngles = _completeFxAnglesAtStart;
        // Takes the camera's change of pitch off again: if the fit turns the camera from 60 to 50
        // degrees, the effect's own angle grows by 10.
        fxAngles.x -= angles.x - _cameraAnglesAtStart.x;
        fx->transform().SetLocalEulerAngles(fxAngles);
    }
    CameraFraming::Setup framing;
    framing.floor = FloorArea(_level->sceneObject().GetComponentsInChildren<PaintableGround>());
    framing.arena = ShownArea(_level->sceneObject());
    framing.freeTop = TopUiBottom(*_vc);
    // Without a label for the user, labelHeight keeps the default it has in Setup.
    if (auto it = _playerInfoViews.find(_rule->player()->guid()); it != _playerInfoViews.end() && it->second)
        framing.labelHeight = LabelHeight(*_vc, *it->second);
    framing.minHeight = _cameraPositionAtStart.y / 3;
    framing.groundY = _level->transform().position().y;
    // The ball's height above the ground, not in the world: a body at 2.5 over ground at 2 gives
    // 0.5.
    framing.targetY = _userPlayerView->GetBodyTransform()->position().y - framing.groundY;
    CameraFraming fit(*main, framing);
    _camera->SetFraming(fit);
    _camera->SetupPosition(fit.offset());
    // Marks this screen as framed, which keeps ManualUpdate from fitting again until the version
    // changes.
    _framedScreenVersion = Ctx().screen.resolutionVersion;
}

// Undoes CoSetupLevel. The flag falls first, which stops ManualFixedUpdate, and the guidance lets
// go of the user's ball before the balls are destroyed. The tests for null let it run after a
// setup that failed, when there may be no level, AI or spawner.
void Presenter::DisposeLevel() {
    auto& scene = Ctx().scene();
    _setupLevel = false;
    StopGuidance();
    if (auto* marker = _vc->guidance().userMarker()) marker->SetTarget(nullptr);
    _userRank = 0;
    if (_level) scene.Destroy(&_level->sceneObject());
    _level.reset();
    for (auto& ball : _allPlayerViews)
        if (ball) scene.Destroy(&ball->sceneObject());
    _allPlayerViews.clear();
    _enemieViews.clear();
    _userPlayerView.reset();
    if (_enemyAi) _enemyAi->Dispose();
    // Unlike the AI and the spawner, the brush manipulator is made once in the constructor and
    // serves every level, so it needs no test and must stay usable after Dispose.
    _brushManipulator->Dispose();
    for (auto& [guid, label] : _playerInfoViews)
        if (label) scene.Destroy(&label->sceneObject());
    _playerInfoViews.clear();
    _playerInfoPositioner->Clear();
    if (_gateSpawner) _gateSpawner->Dispose();
    _vc->uiViews().ranking()->Dispose();
    // CoShowResult has already done this when the player dismissed the list. A failed level never
    // shows the list, so here Dispose meets a view without results.
    _vc->uiViews().resultView()->Dispose();
}
