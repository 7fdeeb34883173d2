/*
 * Fills in one ranking plate and switches its colours; each label or image is checked before use,
 * so a plate lacking one still updates the others.
 */
#include "game/views/NamePlateView.h"

#include "engine/scene/ComponentRegistry.h"

void NamePlateView::DescribeFields(engine::FieldList<NamePlateView>& f) {
    f.Add("_rank", &NamePlateView::_rank)
        .Add("_name", &NamePlateView::_name)
        .Add("_image", &NamePlateView::_image);
}

void NamePlateView::Initialize(engine::Guid playerGuid, const std::string& playerName, engine::Color color) {
    _playerGuid = playerGuid;
    if (auto* t = _name.get()) t->text = playerName;
    if (auto* i = _image.get()) i->color = color;
    _rectTransform.Set(sceneObject().uiRect());
}

void NamePlateView::SetRank(int rank) {
    if (auto* t = _rank.get()) t->text = std::to_string(rank);
}

void NamePlateView::SetHighlight(bool on) {
    _highlighted = on;
    // The background is the Image on this object itself, not the one in _image, which keeps the
    // player's colour.
    if (auto* plate = GetComponent<engine::Image>())
        plate->color = on ? engine::Color(1, 1, 1, 0.92f) : engine::Color(0, 0, 0, 0.45f);
    if (auto* t = _name.get()) t->color = on ? engine::Color(0.08f, 0.09f, 0.14f, 1) : engine::Color::white();
}
