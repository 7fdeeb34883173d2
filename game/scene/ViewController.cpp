#include "game/scene/ViewController.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ViewController)
void ViewController::DescribeFields(engine::FieldList<ViewController>& f) {
    f.Add("_gameViews", &ViewController::_gameViews);
    f.Add("_uiViews", &ViewController::_uiViews);
    f.Add("_environments", &ViewController::_environments);
    f.Add("_templates", &ViewController::_templates);
    f.Add("_guidance", &ViewController::_guidance);
}

void ViewController::GameViews::DescribeFields(engine::FieldList<GameViews>& f) {
    f.Add("_camera", &GameViews::_camera);
    f.Add("_paintCamera", &GameViews::_paintCamera);
    f.Add("_levelRoot", &GameViews::_levelRoot);
    f.Add("_playerRoot", &GameViews::_playerRoot);
    f.Add("_fxRoot", &GameViews::_fxRoot);
    f.Add("_completeFx", &GameViews::_completeFx);
    f.Add("_debugLevelView", &GameViews::_debugLevelView);
}

void ViewController::UiViews::DescribeFields(engine::FieldList<UiViews>& f) {
    f.Add("_canvasRoot", &UiViews::_canvasRoot);
    f.Add("_playerInput", &UiViews::_playerInput);
    f.Add("_levelCompleteView", &UiViews::_levelCompleteView);
    f.Add("_debugImage", &UiViews::_debugImage);
    f.Add("_infoViewRoot", &UiViews::_infoViewRoot);
    f.Add("_timer", &UiViews::_timer);
    f.Add("_ranking", &UiViews::_ranking);
    f.Add("_resultView", &UiViews::_resultView);
}

void ViewController::Templates::DescribeFields(engine::FieldList<Templates>& f) {
    f.Add("_coloringObjectView", &Templates::_coloringObjectView);
    f.Add("_brushView", &Templates::_brushView);
    f.Add("_playerInfoView", &Templates::_playerInfoView);
    f.Add("_gateView", &Templates::_gateView);
    f.Add("_playerView", &Templates::_playerView);
}

void ViewController::Guidance::DescribeFields(engine::FieldList<Guidance>& f) {
    f.Add("_tutorialHint", &Guidance::_tutorialHint);
    f.Add("_aimGuide", &Guidance::_aimGuide);
    f.Add("_userMarker", &Guidance::_userMarker);
    f.Add("_gatePopups", &Guidance::_gatePopups);
}
