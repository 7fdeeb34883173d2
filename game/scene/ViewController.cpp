/*
 * Lists the fields of the scene root's component and of its nested groups under the names that
 * scene data uses for them. The component's own list holds the five groups, and each group's list
 * leads on to its references. A string here is a contract with the authored scene: renaming one
 * means renaming it there too.
 */
#include "game/scene/ViewController.h"

#include "engine/scene/ComponentRegistry.h"

// The groups themselves are not marked Required; that is decided field by field inside each group.
void ViewController::DescribeFields(engine::FieldList<ViewController>& f) {
    f.Add("_gameViews", &ViewController::_gameViews);
    f.Add("_uiViews", &ViewController::_uiViews);
    f.Add("_environments", &ViewController::_environments);
    f.Add("_templates", &ViewController::_templates);
    f.Add("_guidance", &ViewController::_guidance);
}

void ViewController::GameViews::DescribeFields(engine::FieldList<GameViews>& f) {
    // Level code is handed these as plain pointers, so each one is marked Required here instead of
    // being left to checks at the point of use.
    f.Add("_camera", &GameViews::_camera).Required();
    f.Add("_paintCamera", &GameViews::_paintCamera).Required();
    f.Add("_levelRoot", &GameViews::_levelRoot).Required();
    f.Add("_playerRoot", &GameViews::_playerRoot).Required();
    f.Add("_fxRoot", &GameViews::_fxRoot).Required();
    f.Add("_completeFx", &GameViews::_completeFx).Required();
    f.Add("_debugLevelView", &GameViews::_debugLevelView).Required();
}

void ViewController::UiViews::DescribeFields(engine::FieldList<UiViews>& f) {
    f.Add("_canvasRoot", &UiViews::_canvasRoot).Required();
    f.Add("_playerInput", &UiViews::_playerInput).Required();
    f.Add("_levelCompleteView", &UiViews::_levelCompleteView).Required();
    f.Add("_debugImage", &UiViews::_debugImage).Required();
    f.Add("_infoViewRoot", &UiViews::_infoViewRoot).Required();
    f.Add("_timer", &UiViews::_timer).Required();
    f.Add("_ranking", &UiViews::_ranking).Required();
    f.Add("_resultView", &UiViews::_resultView).Required();
}

void ViewController::Templates::DescribeFields(engine::FieldList<Templates>& f) {
    f.Add("_coloringObjectView", &Templates::_coloringObjectView).Required();
    f.Add("_brushView", &Templates::_brushView).Required();
    f.Add("_playerInfoView", &Templates::_playerInfoView).Required();
    f.Add("_gateView", &Templates::_gateView).Required();
    f.Add("_playerView", &Templates::_playerView).Required();
}

void ViewController::Guidance::DescribeFields(engine::FieldList<Guidance>& f) {
    // No field is Required here, so a scene may leave out a guidance view and the matching getter
    // then gives null.
    f.Add("_tutorialHint", &Guidance::_tutorialHint);
    f.Add("_aimGuide", &Guidance::_aimGuide);
    f.Add("_userMarker", &Guidance::_userMarker);
    f.Add("_gatePopups", &Guidance::_gatePopups);
    f.Add("_burstFx", &Guidance::_burstFx);
    f.Add("_countdown", &Guidance::_countdown);
}
