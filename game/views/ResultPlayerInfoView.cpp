/*
 * Fills one row of the result list and skips whatever part has no reference set. Setup writes the
 * texts and the meter and leaves the highlight off, so a caller who wants the row highlighted
 * calls SetHighlight after it, not before.
 */
#include "game/views/ResultPlayerInfoView.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/rules/GameData.h"
#include "game/views/PatternTexture.h"

void ResultPlayerInfoView::DescribeFields(engine::FieldList<ResultPlayerInfoView>& f) {
    f.Add("_rank", &ResultPlayerInfoView::_rank)
        .Add("_name", &ResultPlayerInfoView::_name)
        .Add("_value", &ResultPlayerInfoView::_value)
        .Add("_valueMeter", &ResultPlayerInfoView::_valueMeter)
        .Add("_meterImage", &ResultPlayerInfoView::_meterImage)
        .Add("_highlight", &ResultPlayerInfoView::_highlight);
}

std::string ResultPlayerInfoView::ToRankText(int rank) {
    const StringTable& strings = GameData::Current().strings();
    // Ranks 1 to 3 have texts of their own: 2 reads "rank.2", while 12 goes through "rank.other"
    // with n = 12.
    if (rank >= 1 && rank <= 3) return strings.Get("rank." + std::to_string(rank));
    return strings.Format("rank.other", {{"n", std::to_string(rank)}});
}

void ResultPlayerInfoView::Setup(int rank, const std::string& playerName, int value, engine::Color color) {
    if (auto* t = _rank.get()) t->text = ToRankText(rank);
    if (auto* t = _name.get()) t->text = playerName;
    if (auto* t = _value.get())
        t->text = GameData::Current().strings().Format("share.percent", {{"n", std::to_string(value)}});
    // The share is a percentage, so the range is set to 0 to 100 before the value: 35 then stands
    // for 35% of the meter.
    if (auto* m = _valueMeter.get()) {
        m->minValue = 0;
        m->maxValue = 100;
        m->SetValue(static_cast<float>(value));
    }
    if (auto* i = _meterImage.get()) {
        i->color = color;
        // The theme chooses the pattern by the colour alone; the row is told no player id.
        i->texture = PatternTexture::Of(GameData::Current().theme().PatternOf(color));
    }
    SetHighlight(false);
}

void ResultPlayerInfoView::SetHighlight(bool active) {
    if (auto* h = _highlight.get()) h->SetActive(active);
}
