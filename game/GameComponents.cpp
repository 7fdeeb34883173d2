/*
 * Fills the engine's component registry, pairing each component type with the text name it is
 * registered under. The kit, ads and diagnostics modules add their own types through one call
 * each, and the game's types follow one by one. All of the game's entries go into the single
 * registry returned by Instance(), and nothing is kept here between calls. A new game component
 * needs both its header in the include list and a Register line below.
 */
#include "game/GameComponents.h"

#include "ads/AdsComponents.h"
#include "diagnostics/DiagnosticsComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/actors/ColoringObjectView.h"
#include "game/actors/ColorlessView.h"
#include "game/actors/GateView.h"
#include "game/actors/LevelView.h"
#include "game/actors/PlayerView.h"
#include "game/debug/DebugLevelView.h"
#include "game/debug/DebugMenu.h"
#include "game/debug/VolumeSliderView.h"
#include "game/painting/BrushView.h"
#include "game/painting/PaintCamera.h"
#include "game/painting/PaintableGround.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/AimGuideView.h"
#include "game/views/CameraView.h"
#include "game/views/GatePopupView.h"
#include "game/views/LevelNumberView.h"
#include "game/views/LocalizedText.h"
#include "game/views/NamePlateView.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultPlayerInfoView.h"
#include "game/views/ResultView.h"
#include "game/views/SettingsPanelView.h"
#include "game/views/SpeakerButtonView.h"
#include "game/views/TerritoryChartView.h"
#include "game/views/TimerView.h"
#include "game/views/TitleCardView.h"
#include "game/views/TutorialHintView.h"
#include "game/views/UserMarkerView.h"
#include "kit/KitComponents.h"

void RegisterGameComponents() {
    // These three calls go first, so the modules' types are already entered when the game's own
    // registrations start. This function keeps no flag of its own, so a second call would run
    // every registration again.
    Tessel::Scripts::RegisterKitComponents();
    Plover::RegisterAdsComponents();
    Marlow::RegisterDiagnosticsComponents();
    auto& registry = engine::ComponentRegistry::Instance();
    // The type and its name are given separately, and the compiler does not check that they agree.
    // Renaming a class therefore leaves its string as it was, and a mistyped string still builds.
    registry.Register<ColoringObjectView>("ColoringObjectView");
    registry.Register<ColorlessView>("ColorlessView");
    registry.Register<GateView>("GateView");
    // No header named after this type is included above; its declaration arrives through one of
    // the others, so check this line before dropping an include that looks unused.
    registry.Register<CountdownView>("CountdownView");
    registry.Register<LevelView>("LevelView");
    registry.Register<PlayerView>("PlayerView");
    registry.Register<DebugLevelView>("DebugLevelView");
    registry.Register<DebugMenu>("DebugMenu");
    registry.Register<VolumeSliderView>("VolumeSliderView");
    registry.Register<BrushView>("BrushView");
    registry.Register<PaintCamera>("PaintCamera");
    registry.Register<PaintableGround>("PaintableGround");
    registry.Register<GameScene>("GameScene");
    registry.Register<ViewController>("ViewController");
    registry.Register<CameraView>("CameraView");
    registry.Register<NamePlateView>("NamePlateView");
    registry.Register<PlayerInfoView>("PlayerInfoView");
    registry.Register<RankingViews>("RankingViews");
    registry.Register<ResultPlayerInfoView>("ResultPlayerInfoView");
    registry.Register<ResultView>("ResultView");
    registry.Register<SettingsPanelView>("SettingsPanelView");
    registry.Register<SpeakerButtonView>("SpeakerButtonView");
    registry.Register<TerritoryChartView>("TerritoryChartView");
    registry.Register<TimerView>("TimerView");
    registry.Register<TutorialHintView>("TutorialHintView");
    registry.Register<AimGuideView>("AimGuideView");
    registry.Register<UserMarkerView>("UserMarkerView");
    registry.Register<GatePopupView>("GatePopupView");
    registry.Register<LocalizedText>("LocalizedText");
    registry.Register<LevelNumberView>("LevelNumberView");
    registry.Register<TitleCardView>("TitleCardView");
}
