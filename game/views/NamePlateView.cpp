/*
 * Fills in one ranking plate from a player's data and the theme. Initialize sets the name, the
 * swatch and the ink of the rank; SetRank and SetHighlight change the plate afterwards. Each label
 * or image is checked before use, so a plate lacking one still shows the others.
 */
#include "game/views/NamePlateView.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "game/rules/GameData.h"
#include "game/views/PatternTexture.h"

namespace {

// Black or white, whichever reads better on `back` (WCAG relative luminance): at least 5:1 on
// any colour, where white alone falls to 1.1:1 on a light yellow.
engine::Color InkOn(engine::Color back) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    const float l = 0.2126f * lin(back.r) + 0.7152f * lin(back.g) + 0.0722f * lin(back.b);
    // Compares black's contrast with white's. Mid-grey 0.5 has a luminance of about 0.214: black
    // gives 5.3, white 4.0, so black is taken.
    return (l + 0.05f) / 0.05f >= 1.05f / (l + 0.05f) ? engine::Color{0, 0, 0, 1} : engine::Color::white();
}

}  // namespace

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
    if (auto* t = _rank.get()) t->color = InkOn(color);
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
    // The rank keeps its ink, which was chosen against the player's colour and not against the
    // plate.
    if (auto* t = _name.get()) t->color = on ? inks.nameHighlighted : inks.nameNormal;
}
