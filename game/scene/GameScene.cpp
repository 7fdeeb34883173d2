#include "game/scene/GameScene.h"

#include "ads/AdManager.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Scene.h"
#include "engine/scene/UiRect.h"
#include "engine/ui/TextLabel.h"
#include "game/debug/DebugMenu.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/rules/LevelList.h"
#include "game/rules/LevelModel.h"
#include "game/scene/ViewController.h"
#include "game/sound/SoundSettings.h"
#include "game/views/ResultView.h"
#include "game/views/SpeakerButtonView.h"
#include "kit/Debugs/DebugShortcut.h"
#include "kit/GameCycles/GameCycle.h"
#include "kit/Utils/StepRoutineDelegator.h"

using engine::Ctx;

void GameScene::DescribeFields(engine::FieldList<GameScene>& f) {
    f.Add("_viewController", &GameScene::_viewController).Required();
    f.Add("_levelList", &GameScene::_levelList);
    f.Add("_adManager", &GameScene::_adManager);
    f.Add("_debugParameters", &GameScene::_debugParameters);
}

GameScene::GameScene() = default;
GameScene::~GameScene() = default;

void GameScene::SetUserAutoplay(bool on) {
    _userAutoplay = on;
    if (_presenter) _presenter->SetUserAutoplay(on);
}

bool GameScene::resultListShown() const {
    ViewController* vc = _viewController.get();
    return _presenter && vc && vc->uiViews().resultView()->sceneObject().activeInHierarchy();
}

bool GameScene::isPlayingLevel() const {
    return _rule && _rule->isPlayingLevel();
}
int GameScene::levelsEnded() const {
    return _presenter ? _presenter->levelsEnded() : 0;
}
int GameScene::targetFrameRate() const {
    return Ctx().time.targetFrameRate;
}

void GameScene::Awake() {
    auto& ctx = Ctx();
    if (!_hasOverride) _levelModels = LevelList::Load(ctx.resources(), _levelList);

    _soundSettings = std::make_unique<SoundSettings>();
    _soundSettings->Load();
    if (_mutedForRun) _soundSettings->MuteForRun();
    if (auto* speaker = ctx.scene().FindComponent<SpeakerButtonView>()) speaker->Setup(_soundSettings.get());

    DebugMenu* menu = DebugMenu::Instantiate(*_viewController->uiViews().canvasRoot());
    if (menu) {
        menu->Initialize(_adManager.get());
        menu->SetLevelView(_viewController->gameViews().debugLevelView());
        menu->SetSoundSettings(_soundSettings.get());
    }
    ctx.time.targetFrameRate = 60;
    ctx.screen.SetResolution(static_cast<int>(ctx.screen.width * 0.85f),
                             static_cast<int>(ctx.screen.height * 0.85f), true);
    StartRoutine(CoMain());
}

engine::StepRoutine GameScene::CoMain() {
    using namespace Tessel::Scripts;
    _rule = std::make_unique<GameRule>();
    _delegator = std::make_unique<Utils::StepRoutineDelegator>(this);
    _presenter = std::make_unique<Presenter>(_viewController.get(), *_delegator, &_debugParameters);
    _presenter->SetUserAutoplay(_userAutoplay);
    std::vector<std::shared_ptr<Models::ILevelModel>> models(_levelModels.begin(), _levelModels.end());
    if (_hasOverride) models = _overrideModels;
    _cycle = std::make_unique<GameCycles::GameCycle>(_rule.get(), _presenter.get(), models);
    _cycle->Initialize();
    _debugShortcut = std::make_unique<Debugs::DebugShortcut>(_rule.get());
    _initialized = true;
    while (!_cycle->nothingToPlay()) {
        engine::StepRoutine run = _cycle->CoPlay();
        co_await std::move(run);
    }
    ShowNothingToPlay();
}

bool GameScene::nothingToPlay() const {
    return _cycle && _cycle->nothingToPlay();
}

void GameScene::ShowNothingToPlay() {
    // The reasons are in the log; the screen says that the game has stopped, and where to look.
    engine::Transform* canvas = _viewController->uiViews().canvasRoot();
    engine::SceneObject* o = Ctx().scene().CreateObject("NothingToPlay", canvas, true);
    auto* rect = o->uiRect();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* label = o->AddComponent<engine::TextLabel>();
    label->text =
        "Nothing to play:\nno level of the level list\ncould be set up.\nSee the log for the reasons.";
    label->fontSize = 28;
    label->color = engine::Color::white();
}

void GameScene::Update() {
    if (!_initialized) return;
    _cycle->ManualUpdate();
    _debugShortcut->ManualUpdate();
}

void GameScene::FixedUpdate() {
    if (_initialized) _cycle->ManualFixedUpdate();
}

void GameScene::LateUpdate() {
    if (_initialized) _cycle->ManualLateUpdate();
}
