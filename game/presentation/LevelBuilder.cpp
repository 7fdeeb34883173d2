/*
 * Loads and checks a level's layout, puts the level into the scene and clears it away again. The
 * calls run in order: LoadTemplate yields the template, Build fills a LevelActors from it and the
 * rule's players, FocusCamera follows once the camera is framed, GiveBrushes comes a frame later,
 * and Teardown empties the actors. Balls, labels, figures and rule data are tied together by
 * player guid. Build appends to the ball lists without clearing them, so Teardown has to run
 * between two levels.
 */
#include "game/presentation/LevelBuilder.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/InputBudget.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "game/actors/ColorlessView.h"
#include "game/actors/LevelView.h"
#include "game/actors/PlayerView.h"
#include "game/painting/BrushManipulator.h"
#include "game/painting/PaintCamera.h"
#include "game/painting/PaintableGround.h"
#include "game/presentation/LevelStats.h"
#include "game/rules/GameRule.h"
#include "game/rules/LevelModel.h"
#include "game/scene/ViewController.h"
#include "game/util/GroundArea.h"
#include "game/util/ListExtensions.h"
#include "game/views/CameraView.h"
#include "game/views/PlayerInfoPositioner.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultView.h"
#include "kit/Views/FxView.h"
#include "kit/Views/Ui/ScreenInputPoller.h"

using engine::Ctx;

namespace {
// The camera follows the user's ball at this speed.
constexpr float kCameraFollowSpeed = 3;
}  // namespace

namespace {

// Active within the layout: it and every parent up to the layout's root are switched on.
bool ActiveInLayout(const engine::SceneObject& object, const engine::SceneObject& layout) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        // The object's own switch is tested before the comparison with the layout, so a root that
        // is switched off counts as inactive too.
        if (!t->sceneObject().activeSelf()) return false;
        if (&t->sceneObject() == &layout) return true;
    }
    return true;
}

// Why a layout cannot be played as authored ("" when it can): too few player positions for the
// level's players, or no ground to paint (the ranking would share out the paint of nothing).
std::string LayoutFault(const LevelView& layout, int playerCount) {
    int places = 0;
    // Empty marker slots do not count: four slots with one empty make 3 places, too few for 4
    // players.
    for (const auto& marker : layout._playerSpawnPositions) places += marker ? 1 : 0;
    if (places < playerCount)
        return "Levelのプレイヤー配置場所が足りません (player positions: " + std::to_string(places) +
               ", players: " + std::to_string(playerCount) + ")";
    const engine::SceneObject& root = layout.sceneObject();
    bool ground = false;
    for (PaintableGround* g : root.GetComponentsInChildren<PaintableGround>(true))
        ground = ground || ActiveInLayout(g->sceneObject(), root);
    if (!ground) return "the layout has no active PaintableGround: no ground to paint";
    return "";
}

}  // namespace

LevelView* LevelBuilder::LoadTemplate(const LevelModel& model) {
    std::string why;
    const std::string path = engine::CutForMessage(model.templatePath(), engine::budget::kEchoPathBytes);
    LevelView* levelTemplate = Ctx().resources().Load<LevelView>(model.templatePath(), &why);
    if (!levelTemplate) {
        Ctx().log.Error("[Presenter] Levelがロードできません");
        if (!why.empty()) Ctx().log.Error("[Presenter] " + path + ": " + why);
        return nullptr;
    }
    // Checked on the template, before Build instantiates anything, so a refused layout puts
    // nothing into the scene.
    if (std::string fault = LayoutFault(*levelTemplate, model.playerCount()); !fault.empty()) {
        Ctx().log.Error("[Presenter] " + path + ": data file '" + path + ".json': " + fault);
        return nullptr;
    }
    return levelTemplate;
}

// Both the paint area and the camera framing take the floor from here, so the two agree on its
// extent. Without grounds the result is a default Rect.
engine::Rect LevelBuilder::FloorArea(const std::vector<PaintableGround*>& grounds) {
    engine::Rect area;
    for (PaintableGround* g : grounds) area = GroundArea::Union(area, g->worldArea());
    return area;
}

void LevelBuilder::Build(LevelView& layout, const LevelModel& model, GameRule& rule, LevelStats& stats,
                         bool userAutoplay, LevelActors& actors) {
    auto& gameViews = _vc->gameViews();
    auto& uiViews = _vc->uiViews();
    auto& templates = _vc->templates();
    auto& scene = Ctx().scene();

    gameViews.paintCamera()->Clear();
    actors.level = scene.Instantiate(layout, gameViews.levelRoot());
    actors.level->Initialize();
    uiViews.playerInput()->ClearInput();
    // The spawner takes the new layout's transform and gate positions, so the layout has to be
    // instantiated and initialized by now.
    actors.gateSpawner = std::make_unique<GateSpawner>(templates.gateView(), &actors.level->transform(),
                                                       actors.level->GetGateSpawnPositions());

    // These views may still show the end of the level before, so they are put back to their state
    // during play.
    uiViews.levelCompleteView()->sceneObject().SetActive(false);
    gameViews.completeFx()->sceneObject().SetActive(false);
    uiViews.resultView()->sceneObject().SetActive(false);
    uiViews.ranking()->sceneObject().SetActive(true);

    // The user's ball first, then the opponents' in the rules' order.
    PlayerData* user = rule.player().get();
    PlayerView* userView = scene.Instantiate(*templates.playerView(), gameViews.playerRoot());
    userView->Init(user->guid(), user->color());
    userView->SetSize(static_cast<float>(user->value()));
    actors.user = userView;
    actors.all.push_back(actors.user);

    // The callback holds a reference to `actors` and reads the spawner at each call, so `actors`
    // must stay in place as long as the computer players live.
    actors.ai = std::make_unique<PlayerAiManipulator>(
        &rule, [&actors] { return actors.gateSpawner->GetCurrentInfo(); });
    for (const auto& enemyPtr : rule.enemies()) {
        PlayerData* enemy = enemyPtr.get();
        PlayerView* view = scene.Instantiate(*templates.playerView(), gameViews.playerRoot());
        view->Init(enemy->guid(), enemy->color());
        view->SetSize(static_cast<float>(enemy->value()));
        actors.enemies.emplace_back(view);
        actors.all.emplace_back(view);
        actors.ai->GenerateAi(enemyPtr, view, model.difficulty());
    }
    // The computer in the user's seat plays at full strength, whatever the level's opponents do.
    if (userAutoplay) actors.ai->GenerateAi(rule.player(), userView);

    stats.Begin(rule);
    // Start positions.
    const int playerCount = model.playerCount();
    std::vector<engine::Vector3> spawns = actors.level->GetPlayerSpawnPositions();
    // Too few positions were refused with the layout; the check stays for the slicing below.
    if (static_cast<int>(spawns.size()) >= playerCount) {
        std::vector<engine::Vector3> firstN(spawns.begin(), spawns.begin() + playerCount);
        std::vector<engine::Vector3> shuffled = ListExtensions::ToList(ListExtensions::Shuffle(firstN));
        size_t pairs = std::min(shuffled.size(), actors.all.size());
        for (size_t i = 0; i < pairs; ++i) {
            PlayerView* ball = actors.all[i].get();
            engine::Vector3 pos = shuffled[i];
            // The figures record the place's index in the layout's order, not the shuffled one:
            // with places A, B, C shuffled to C, A, B, the first ball records 2. Two equal
            // positions would both give the lower index.
            int spawn = static_cast<int>(std::find(firstN.begin(), firstN.end(), pos) - firstN.begin());
            // A user with a fixed place is recorded as -1, and the shuffled place drawn for him
            // goes to nobody.
            if (ball == actors.user.get() && !model.enableRandomPlaceUser()) {
                pos = actors.level->GetUserPlayerSpawnPosition();
                spawn = -1;
            }
            ball->transform().SetPosition(pos);
            stats.SetSpawn(ball->playerGuid(), spawn);
        }
    }

    engine::SceneObject& root = _vc->sceneObject();
    const engine::Color colorless = rule.colorless.GetColor();
    for (ColorlessView* neutral : root.GetComponentsInChildren<ColorlessView>()) neutral->Init(colorless);
    // The paint covers this level's floor and nothing else, so that every sample of the ranking
    // lies on ground that can be painted.
    std::vector<PaintableGround*> grounds = root.GetComponentsInChildren<PaintableGround>();
    // Fitting comes before paintArea() is read, and the area is read back from the paint camera so
    // that the grounds use the one it reports. All of them share its one texture.
    gameViews.paintCamera()->FitTo(FloorArea(grounds));
    const engine::Rect paintArea = gameViews.paintCamera()->paintArea();
    for (PaintableGround* ground : grounds) {
        ground->Initialize(gameViews.paintCamera()->texture());
        ground->SetPaintArea(paintArea);
    }

    actors.labels.clear();
    for (auto& ballRef : actors.all) {
        PlayerView* ball = ballRef.get();
        // The ball's guid came from this rule's players above, so the lookup has to find one.
        // GiveBrushes relies on the same and must be passed the same rule.
        PlayerData* player = rule.FindPlayer(ball->playerGuid()).get();
        PlayerInfoView* label = scene.Instantiate(*templates.playerInfoView(), uiViews.infoViewRoot());
        label->Initialize();
        label->SetValueText(player->value());
        label->SetNameText(player->displayName());
        label->SetNameColor(player->color());
        actors.labels[player->guid()] = label;
        _positioner->Add(label, &ball->transform());
    }

    uiViews.ranking()->Initialize(rule.allPlayers());

    // Follows the ball's body transform, so the user's ball must exist by now; CameraFit::Fit
    // still has to set the framing and the position.
    actors.camera = std::make_unique<CameraTracker>(gameViews.camera(), actors.user->GetBodyTransform());
}

void LevelBuilder::FocusCamera(LevelActors& actors) {
    actors.camera->SetOffset(engine::Vector3::zero());
    actors.camera->SetSpeed(kCameraFollowSpeed);
    // CameraFit::Fit leaves this jump out at a level's start, so the camera is brought to the ball
    // here.
    actors.camera->FocusImmediately();
}

void LevelBuilder::GiveBrushes(LevelActors& actors, const GameRule& rule) {
    for (auto& ballRef : actors.all) {
        PlayerView* ball = ballRef.get();
        PlayerData* player = rule.FindPlayer(ball->playerGuid()).get();
        _brushes->GenerateBrush(&ball->transform(), player->paintColor(), player->value());
    }
}

// The level, balls, labels, computer players and spawner are tested before use, so a LevelActors
// that was never filled is accepted.
void LevelBuilder::Teardown(LevelActors& actors) {
    auto& scene = Ctx().scene();
    if (actors.level) scene.Destroy(&actors.level->sceneObject());
    actors.level.reset();
    // Clearing the list only drops references, so the balls are destroyed first. `user` and
    // `enemies` name the same balls and need no destroying of their own.
    for (auto& ball : actors.all)
        if (ball) scene.Destroy(&ball->sceneObject());
    actors.all.clear();
    actors.enemies.clear();
    actors.user.reset();
    if (actors.ai) actors.ai->Dispose();
    _brushes->Dispose();
    for (auto& [guid, label] : actors.labels)
        if (label) scene.Destroy(&label->sceneObject());
    actors.labels.clear();
    _positioner->Clear();
    if (actors.gateSpawner) actors.gateSpawner->Dispose();
    _vc->uiViews().ranking()->Dispose();
    _vc->uiViews().resultView()->Dispose();
}
