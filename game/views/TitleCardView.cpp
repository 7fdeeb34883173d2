/*
 * Shows the level's number on a card and holds the calling routine until the card's button is
 * clicked. The click only sets _tapped; CoShow checks it once a frame and then deactivates the
 * card's own object, whose active state is what showing() reports.
 */
#include "game/views/TitleCardView.h"

#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/rules/GameData.h"

void TitleCardView::DescribeFields(engine::FieldList<TitleCardView>& f) {
    f.Add("_button", &TitleCardView::_button);
    f.Add("_level", &TitleCardView::_level);
}

bool TitleCardView::showing() const {
    return sceneObject().activeSelf();
}

engine::StepRoutine TitleCardView::CoShow(int levelNumber) {
    if (_level)
        _level->text =
            GameData::Current().strings().Format("level.number", {{"n", std::to_string(levelNumber)}});
    // Reset for each showing, or an earlier tap would dismiss this card at once.
    _tapped = false;
    if (_button) {
        _button->onClick.clear();
        _button->onClick.push_back([this] { _tapped = true; });
    }
    sceneObject().SetActive(true);
    // Without a button nothing could dismiss the card: it is not held up.
    while (_button && !_tapped) co_await engine::NextFrame{};
    sceneObject().SetActive(false);
}
