/*
 * Formats the level number through the string table and writes it again when the strings'
 * generation differs from the one last shown.
 */
#include "game/views/LevelNumberView.h"

#include "engine/ui/TextLabel.h"
#include "game/rules/GameData.h"

void LevelNumberView::DescribeFields(engine::FieldList<LevelNumberView>& f) {
    f.Add("_text", &LevelNumberView::_text);
}

void LevelNumberView::Show(int levelNumber) {
    _number = levelNumber;
    Refresh();
}

void LevelNumberView::Update() {
    // The language may change while a level is played.
    if (_number > 0 && _shownGeneration != GameData::Current().stringsGeneration()) Refresh();
}

void LevelNumberView::Refresh() {
    // Recorded even without a label, so that Update does not come back here every frame.
    _shownGeneration = GameData::Current().stringsGeneration();
    if (_text)
        _text->text = GameData::Current().strings().Format("level.number", {{"n", std::to_string(_number)}});
}
