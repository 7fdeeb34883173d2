#include "game/views/LocalizedText.h"

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/TextLabel.h"
#include "game/rules/GameData.h"

void LocalizedText::DescribeFields(engine::FieldList<LocalizedText>& f) {
    f.Add("_key", &LocalizedText::_key);
}

void LocalizedText::Awake() {
    auto* label = GetComponent<engine::TextLabel>();
    if (!label) {
        engine::Ctx().log.Error("[LocalizedText] \"" + _key + "\" has no text label on " + name());
        return;
    }
    label->text = GameText(_key);
}
