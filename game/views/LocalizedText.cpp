#include "game/views/LocalizedText.h"

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/TextLabel.h"
#include "game/rules/GameData.h"

void LocalizedText::DescribeFields(engine::FieldList<LocalizedText>& f) {
    f.Add("_key", &LocalizedText::_key);
}

void LocalizedText::Awake() {
    if (!GetComponent<engine::TextLabel>())
        engine::Ctx().log.Error("[LocalizedText] \"" + _key + "\" has no text label on " + name());
    Show();
}

// A label shown again after a language change has the new text from its first frame on.
void LocalizedText::OnEnable() {
    Update();
}

void LocalizedText::Update() {
    if (_shownGeneration != GameData::Current().stringsGeneration()) Show();
}

void LocalizedText::Show() {
    _shownGeneration = GameData::Current().stringsGeneration();
    if (auto* label = GetComponent<engine::TextLabel>()) label->text = GameText(_key);
}
