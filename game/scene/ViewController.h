/*
 * Groups the references to authored scene objects into five nested structs, held by value in one
 * component. The names in each group's DescribeFields tie its engine::Ref fields to the scene
 * data, and code reads them back in two steps: a const accessor for the group, then a getter for
 * the raw pointer. The arena, UI and template groups mark each of their fields Required. The
 * guidance group marks none, so its getters need a null check.
 */
#pragma once
// The scene root's component through which the code reaches everything authored in the scene:
// cameras, parents for level objects, the UI views and the object templates. No logic.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/UiRect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "game/actors/ColoringObjectView.h"
#include "game/actors/GateView.h"
#include "game/actors/PlayerView.h"
#include "game/debug/DebugLevelView.h"
#include "game/painting/BrushView.h"
#include "game/painting/PaintCamera.h"
#include "game/views/AimGuideView.h"
#include "game/views/CameraView.h"
#include "game/views/CountdownView.h"
#include "game/views/GatePopupView.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultView.h"
#include "game/views/TimerView.h"
#include "game/views/TutorialHintView.h"
#include "game/views/UserMarkerView.h"
#include "kit/Views/FxView.h"
#include "kit/Views/Ui/ScreenInputPoller.h"

// A new scene object needs three additions in its group: the Ref field, its getter and a line in
// DescribeFields. A field missing from DescribeFields has no name under which scene data can fill
// it.
class ViewController : public engine::Component {
    ENGINE_COMPONENT(ViewController)
  public:
    // The arena side.
    struct GameViews {
        engine::Ref<CameraView> _camera;
        engine::Ref<PaintCamera> _paintCamera;
        // The three roots share one type, so the compiler does not notice when two of them are
        // swapped; only the names keep them apart.
        engine::Ref<engine::Transform> _levelRoot;
        engine::Ref<engine::Transform> _playerRoot;
        engine::Ref<engine::Transform> _fxRoot;
        engine::Ref<Tessel::Scripts::Views::FxView> _completeFx;
        engine::Ref<DebugLevelView> _debugLevelView;

        // The getters are const but return pointers to non-const objects: const protects which
        // object the group refers to, not the state of that object.
        CameraView* camera() const { return _camera.get(); }
        PaintCamera* paintCamera() const { return _paintCamera.get(); }
        engine::Transform* levelRoot() const { return _levelRoot.get(); }
        engine::Transform* playerRoot() const { return _playerRoot.get(); }
        engine::Transform* fxRoot() const { return _fxRoot.get(); }
        Tessel::Scripts::Views::FxView* completeFx() const { return _completeFx.get(); }
        DebugLevelView* debugLevelView() const { return _debugLevelView.get(); }
        static void DescribeFields(engine::FieldList<GameViews>& f);
    };

    // The screen side.
    struct UiViews {
        engine::Ref<engine::Transform> _canvasRoot;
        engine::Ref<Tessel::Scripts::Views::Ui::ScreenInputPoller> _playerInput;
        // Typed as the engine's CanvasGroup and not as a view class of the game, so callers work
        // on the group component directly.
        engine::Ref<engine::CanvasGroup> _levelCompleteView;
        engine::Ref<engine::RawImage> _debugImage;
        engine::Ref<engine::UiRect> _infoViewRoot;
        engine::Ref<TimerView> _timer;
        engine::Ref<RankingViews> _ranking;
        engine::Ref<ResultView> _resultView;

        engine::Transform* canvasRoot() const { return _canvasRoot.get(); }
        Tessel::Scripts::Views::Ui::ScreenInputPoller* playerInput() const { return _playerInput.get(); }
        engine::CanvasGroup* levelCompleteView() const { return _levelCompleteView.get(); }
        engine::RawImage* debugImage() const { return _debugImage.get(); }
        engine::UiRect* infoViewRoot() const { return _infoViewRoot.get(); }
        TimerView* timer() const { return _timer.get(); }
        RankingViews* ranking() const { return _ranking.get(); }
        ResultView* resultView() const { return _resultView.get(); }
        static void DescribeFields(engine::FieldList<UiViews>& f);
    };

    // What teaches the game and answers the player: the first-level hint, the aim guide, the
    // ring around the user's ball, the pop-ups of passed gates, the burst effect of gates and
    // recolourings and the 3-2-1 of the last seconds. Each may be missing.
    struct Guidance {
        // An unset reference is a valid state of the scene here. Code that uses one of these has
        // to go on without that view instead of relying on it.
        engine::Ref<TutorialHintView> _tutorialHint;
        engine::Ref<AimGuideView> _aimGuide;
        engine::Ref<UserMarkerView> _userMarker;
        engine::Ref<GatePopupView> _gatePopups;
        engine::Ref<Tessel::Scripts::Views::FxView> _burstFx;  // a template
        engine::Ref<CountdownView> _countdown;

        // Gives the template itself, not an effect placed in a level. Play a copy: a change made
        // to the template would carry over into copies made afterwards.
        Tessel::Scripts::Views::FxView* burstFx() const { return _burstFx.get(); }
        CountdownView* countdown() const { return _countdown.get(); }

        TutorialHintView* tutorialHint() const { return _tutorialHint.get(); }
        AimGuideView* aimGuide() const { return _aimGuide.get(); }
        UserMarkerView* userMarker() const { return _userMarker.get(); }
        GatePopupView* gatePopups() const { return _gatePopups.get(); }
        static void DescribeFields(engine::FieldList<Guidance>& f);
    };

    // Holds no references. The empty DescribeFields gives it the same form as the other groups, so
    // that ViewController can list _environments beside them.
    struct Environments {
        static void DescribeFields(engine::FieldList<Environments>&) {}
    };

    // Object templates (roots in the template store) from which the code makes copies.
    struct Templates {
        // These are the originals that later copies start from, so set up the copy and leave the
        // object behind the getter as it was authored.
        engine::Ref<ColoringObjectView> _coloringObjectView;
        engine::Ref<BrushView> _brushView;
        engine::Ref<PlayerInfoView> _playerInfoView;
        engine::Ref<GateView> _gateView;
        engine::Ref<PlayerView> _playerView;

        ColoringObjectView* coloringObjectView() const { return _coloringObjectView.get(); }
        BrushView* brushView() const { return _brushView.get(); }
        PlayerInfoView* playerInfoView() const { return _playerInfoView.get(); }
        GateView* gateView() const { return _gateView.get(); }
        PlayerView* playerView() const { return _playerView.get(); }
        static void DescribeFields(engine::FieldList<Templates>& f);
    };

    // Held by value, so the groups live exactly as long as the component, and the references
    // returned by the accessors below are good only for that time.
    GameViews _gameViews;
    UiViews _uiViews;
    Environments _environments;
    Templates _templates;
    Guidance _guidance;

    const GameViews& gameViews() const { return _gameViews; }
    const UiViews& uiViews() const { return _uiViews; }
    const Environments& environments() const { return _environments; }
    const Templates& templates() const { return _templates; }
    const Guidance& guidance() const { return _guidance; }
};
