#include "game/views/NamePlateView.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/rules/GameData.h"
#include "game/views/PatternTexture.h"

void NamePlateView::DescribeFields(engine::FieldList<NamePlateView>& f) {
    f.Add("_rank", &NamePlateView::_rank)
        .Add("_name", &NamePlateView::_name)
        .Add("_image", &NamePlateView::_image);
}

void NamePlateView::Initialize(engine::Guid playerGuid, const std::string& playerName, engine::Color color) {
    _playerGuid = playerGuid;
    if (auto* t = _name.get()) t->text = playerName;
    if (auto* i = _image.get()) {
        i->color = color;
        i->texture = PatternTexture::Of(GameData::Current().theme().PatternOf(color));
    }
    _rectTransform.Set(sceneObject().uiRect());
}

void NamePlateView::SetRank(int rank) {
    if (auto* t = _rank.get()) t->text = std::to_string(rank);
}

void NamePlateView::SetHighlight(bool on) {
    _highlighted = on;
    const Theme::Inks& inks = GameData::Current().theme().inks();
    if (auto* plate = GetComponent<engine::Image>())
        plate->color = on ? inks.plateHighlighted : inks.plateNormal;
    if (auto* t = _name.get()) t->color = on ? inks.nameHighlighted : inks.nameNormal;
}
