/*
 * Gives the ground renderer's material its paint mask, the world area that mask covers and the
 * colour-blind palette. Initialize fetches the material the setters write to; until then
 * ShowPatterns and SetPaintArea do nothing. A repeated Initialize keeps the material and replaces
 * the mask.
 */
#include "game/painting/PaintableGround.h"

#include "engine/core/EngineContext.h"
#include "engine/render/Shader.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/rules/GameData.h"
#include "game/util/GroundArea.h"

using namespace engine;

void PaintableGround::DescribeFields(FieldList<PaintableGround>& f) {
    f.Add("_renderer", &PaintableGround::_renderer);
}

int PaintableGround::MaskTextureProperty() {
    static const int id = Shader::PropertyToID("_MaskTex");
    return id;
}

int PaintableGround::PaintRectProperty() {
    static const int id = Shader::PropertyToID("_PaintRect");
    return id;
}

void PaintableGround::Initialize(std::shared_ptr<Texture> mask) {
    if (!_renderer) {
        Ctx().log.Error("PaintableGround '" + name() + "': _renderer is not set");
        return;
    }
    if (!_material) _material = _renderer->material();
    if (_material) _material->SetTexture(MaskTextureProperty(), std::move(mask));
    ShowPatterns();
}

void PaintableGround::ShowPatterns() {
    if (!_material) return;
    // The paint keeps the palette in play; a colour-blind setting shows it in its own palette
    // with a pattern per player (assets/shaders/App_Ground.frag).
    const Theme& theme = GameData::Current().theme();
    const bool on = theme.colorBlindMode() != Theme::ColorBlindMode::Off;
    static const int patterns = Shader::PropertyToID("_Patterns");
    _material->SetFloat(patterns, on ? 1.0f : 0.0f);
    // With the mode off only the switch is written; the palette entries keep their last values.
    if (!on) return;
    const auto players = ColorModel::GetColors();
    for (size_t i = 0; i < players.size() && i < 6; ++i) {
        // The property names follow the player's pattern, not its place in the list: a player
        // whose pattern is 2 sets _Paint2 and _Shown2, even when it comes first.
        const std::string n = std::to_string(theme.PatternOf(players[i]));
        _material->SetColor("_Paint" + n, theme.PlayerColor(players[i]));
        _material->SetColor("_Shown" + n, theme.ShownColor(players[i]));
    }
}

void PaintableGround::SetPaintArea(const Rect& area) {
    if (_material)
        _material->SetVector(PaintRectProperty(), Vector4(area.x, area.y, area.width, area.height));
}

Rect PaintableGround::worldArea() const {
    auto* mr = dynamic_cast<MeshRenderer*>(_renderer.get());
    // The cast gives null both for an unset renderer and for one that isn't a mesh renderer, so
    // either yields the empty area.
    return mr ? GroundArea::Of(*mr) : Rect();
}

void PaintableGround::OnDestroy() {
    if (_material) Material::Destroy(_material);
    _material = nullptr;
}
