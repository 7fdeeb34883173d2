/*
 * Brings the stored settings, the level list, the presentation and the level loop together and
 * passes the frame callbacks on to the loop. Awake reads the data, builds the settings objects and
 * starts CoMain, which builds the rules, the presenter and the cycle and then plays round after
 * round until nothing is left to play. Until CoMain sets _initialized the frame callbacks do
 * nothing, and the status queries test their pointers because the app may ask before those objects
 * exist. The run options for sound, colours and motion are read once, in Awake, so setting them
 * later changes nothing.
 */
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
#include "game/rules/GameData.h"
#include "game/rules/GameRule.h"
#include "game/rules/Language.h"
#include "game/rules/LevelList.h"
#include "game/rules/LevelModel.h"
#include "game/scene/LevelReports.h"
#include "game/scene/ViewController.h"
#include "game/settings/AccessSettings.h"
#include "game/settings/ProgressKeeper.h"
#include "game/settings/SettingsDocument.h"
#include "game/sound/SoundSettings.h"
#include "game/views/LevelNumberView.h"
#include "game/views/ResultView.h"
#include "game/views/SettingsPanelView.h"
#include "game/views/SpeakerButtonView.h"
#include "game/views/TerritoryChartView.h"
#include "kit/Debugs/DebugShortcut.h"
#include "kit/GameCycles/GameCycle.h"
#include "kit/Utils/StepRoutineDelegator.h"

using engine::Ctx;

void GameScene::DescribeFields(engine::FieldList<GameScene>& f) {
    // Required because Awake and CoMain use this reference without a null check.
    f.Add("_viewController", &GameScene::_viewController).Required();
    f.Add("_levelList", &GameScene::_levelList);
    f.Add("_adManager", &GameScene::_adManager);
    f.Add("_debugParameters", &GameScene::_debugParameters);
}

// Defined here and not in the header, where the types held by unique_ptr are only forward declared
// and could not be destroyed.
GameScene::GameScene() = default;
GameScene::~GameScene() = default;

// Works at any time: before the presenter exists the flag waits for CoMain to hand it over,
// afterwards it also goes straight to the presenter.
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
std::string GameScene::settingsNotStored() const {
    return _settings ? _settings->notStored() : std::string();
}

StateCheck GameScene::stateCheck() const {
    return _presenter ? _presenter->stateCheck() : StateCheck{};
}
// Leaves area untouched when it returns false. The resultListShown test also guarantees that
// _viewController is set. Corner 0 is taken as the origin and corner 2 as the one opposite: (100,
// 50) and (300, 200) give a rectangle at (100, 50), 200 wide and 150 high.
bool GameScene::territoryChartArea(engine::Rect& area) const {
    if (!resultListShown()) return false;
    ResultView* view = _viewController->uiViews().resultView();
    auto* chart = view->sceneObject().GetComponentInChildren<TerritoryChartView>(true);
    if (!chart || !chart->uiRect()) return false;
    engine::Vector3 corners[4];
    chart->uiRect()->GetWorldCorners(corners);
    area = engine::Rect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y);
    return true;
}

int GameScene::targetFrameRate() const {
    return Ctx().time.targetFrameRate;
}

void GameScene::Awake() {
    auto& ctx = Ctx();
    // The theme, operation and string tables are read now, so that their faults are logged at
    // the start and not in the middle of a frame.
    GameData::Of(ctx);
    if (!_hasOverride) _levelModels = LevelList::Load(ctx.resources(), _levelList);

    // Made and loaded first, since the language choice and the settings objects below all read
    // from this document.
    _settings = std::make_unique<SettingsDocument>();
    _settings->Load();
    ShowLanguage(Language::Choose(_languageForRun, _settings->values().language.code, _systemLocale));
    _soundSettings = std::make_unique<SoundSettings>(*_settings);
    _soundSettings->Load();
    // The run's overrides follow each Load, so that they have the last word over the stored
    // values.
    if (_mutedForRun) _soundSettings->MuteForRun();
    _accessSettings = std::make_unique<AccessSettings>(*_settings);
    _accessSettings->Load();
    // Zero is a real choice (off) that must override a stored mode; only -1 leaves the stored one.
    if (_colorBlindForRun >= 0)
        _accessSettings->SetColorBlindForRun(static_cast<Theme::ColorBlindMode>(_colorBlindForRun));
    if (_reducedMotionForRun) _accessSettings->SetReducedMotionForRun(true);
    if (const std::string access = _accessSettings->Summary(); !access.empty())
        ctx.log.Info("[Access] " + access);
    if (auto* speaker = ctx.scene().FindComponent<SpeakerButtonView>()) speaker->Setup(_soundSettings.get());
    _progress = std::make_unique<ProgressKeeper>(_keepProgress ? _settings.get() : nullptr);
    if (auto* panel = ctx.scene().FindComponent<SettingsPanelView>()) {
        // A language chosen in the panel replaces the command line's for the rest of the run.
        panel->Setup(
            {_soundSettings.get(), _accessSettings.get(), _settings.get(), [this](const std::string& choice) {
                 ShowLanguage(Language::Choose("", choice, _systemLocale));
             }});
    }

    DebugMenu* menu = DebugMenu::Instantiate(*_viewController->uiViews().canvasRoot());
    if (menu) {
        menu->Initialize(_adManager.get());
        menu->SetLevelView(_viewController->gameViews().debugLevelView());
        menu->SetSoundSettings(_soundSettings.get());
        menu->SetResetProgress([this] { ResetProgress(); });
    }
    ctx.time.targetFrameRate = 60;
    // The cast drops the fraction: a width of 1001 gives 850.85 and so 850.
    ctx.screen.SetResolution(static_cast<int>(ctx.screen.width * 0.85f),
                             static_cast<int>(ctx.screen.height * 0.85f), true);
    // Last, because CoMain uses the settings, the progress and the level models without checking
    // them.
    StartRoutine(CoMain());
}

void GameScene::ShowLanguage(const std::string& code) {
    if (!Language::IsSupported(code)) {
        Ctx().log.Error("[Language] there is no string table for \"" + code +
                        "\"; the language stays as it is");
        return;
    }
    GameData& data = GameData::Of(Ctx());
    // Choosing the language already in use does not read its table again.
    if (data.strings().language() == code) return;
    data.SetStrings(StringTable::LoadLanguage(Ctx().resources(), code));
}

// The cycle keeps raw pointers to the rule and the presenter, so both are made before it. The
// members are declared in the same order in the class, so destruction takes the cycle down first.
engine::StepRoutine GameScene::CoMain() {
    using namespace Tessel::Scripts;
    _rule = std::make_unique<GameRule>();
    _delegator = std::make_unique<Utils::StepRoutineDelegator>(this);
    _presenter = std::make_unique<Presenter>(_viewController.get(), *_delegator, &_debugParameters);
    _presenter->SetUserAutoplay(_userAutoplay);
    _presenter->SetProgress(_progress.get());
    _presenter->SetTitleCard(_titleCard);
    _accessSettings->ApplyMotion(_presenter->feedback(), _viewController->gameViews().completeFx());
    _presenter->SetLevelEndedListener(
        [this](const LevelStats& stats) { _levelReports.push_back(MakeLevelReport(stats)); });
    std::vector<std::shared_ptr<Models::ILevelModel>> models(_levelModels.begin(), _levelModels.end());
    if (_hasOverride) models = _overrideModels;
    _cycle = std::make_unique<GameCycles::GameCycle>(_rule.get(), _presenter.get(), models);
    // Counts the models after any override has replaced them, so the start record is worked out
    // for the list that is really played.
    _cycle->SetStartLevel(_progress->StartRecord(static_cast<int>(models.size())));
    // Captures the raw cycle pointer; _progress outlives the cycle, so this callback must not be
    // called once the cycle is gone.
    _progress->SetCurrentRecord([cycle = _cycle.get()] { return cycle->levelIndex(); });
    _cycle->Initialize();
    _debugShortcut = std::make_unique<Debugs::DebugShortcut>(_rule.get());
    // Set only after _cycle and _debugShortcut exist, as the frame callbacks use both unchecked.
    _initialized = true;
    // With no playable level the body never runs and the message appears at once.
    while (!_cycle->nothingToPlay()) {
        engine::StepRoutine run = _cycle->CoPlay();
        co_await std::move(run);
    }
    ShowNothingToPlay();
}

// Does nothing before Awake has made the progress. The number on screen is redrawn only if one has
// been shown already.
void GameScene::ResetProgress() {
    if (!_progress) return;
    _progress->Reset();
    if (auto* number = Ctx().scene().FindComponent<LevelNumberView>(true); number && number->shown() > 0)
        number->Show(_progress->levelNumber());
}

// False until the cycle exists, so the app does not take the start-up for the end of the game.
bool GameScene::nothingToPlay() const {
    return _cycle && _cycle->nothingToPlay();
}

void GameScene::ShowNothingToPlay() {
    // The reasons are in the log; the screen says that the game has stopped, and where to look.
    engine::Transform* canvas = _viewController->uiViews().canvasRoot();
    engine::SceneObject* o = Ctx().scene().CreateObject("NothingToPlay", canvas, true);
    auto* rect = o->uiRect();
    // Anchored to opposite corners with no size difference, the label covers the whole canvas at
    // any resolution.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* label = o->AddComponent<engine::TextLabel>();
    label->text = GameText("nothingToPlay");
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
