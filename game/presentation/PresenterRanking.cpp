// Territory measurement: the paint texture read back at 5 % of its size and matched to the
// players' colours.
#include <algorithm>
#include <cmath>

#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "game/actors/PlayerView.h"
#include "game/painting/PaintCamera.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/ViewController.h"

namespace {
// The read-back's size as a share of the paint texture's, on each axis.
constexpr float kSampleScale = 0.05f;
// A sample this opaque or more is painted ground.
constexpr float kPaintedAlpha = 0.5f;
}  // namespace

std::vector<engine::Color> Presenter::FetchFieldColors() {
    return FetchFieldColors(*_vc->gameViews().paintCamera()->texture());
}

std::vector<engine::Color> Presenter::FetchFieldColors(engine::RenderTexture& paint) {
    using namespace engine;
    RenderTexture* source = &paint;
    int w = static_cast<int>(std::ceil(source->width() * kSampleScale));
    int h = static_cast<int>(std::ceil(source->height() * kSampleScale));
    auto temp = RenderTexture::GetTemporary(w, h, 0, source->format());
    Graphics::Blit(source, temp.get());
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(temp.get());
    auto readBack = std::make_unique<Texture2D>(w, h);
    readBack->ReadPixels(Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    readBack->Apply();
    std::vector<Color> colors = readBack->GetPixels();
    readBack.reset();
    RenderTexture::SetActive(previous);
    RenderTexture::ReleaseTemporary(temp);
    return colors;
}

std::vector<PlayerResultModel> Presenter::CalcRanking() {
    std::vector<engine::Color> samples = FetchFieldColors();
    const int total = static_cast<int>(samples.size());
    const auto& players = _rule->allPlayers();
    std::vector<int> counts(players.size(), 0);
    std::vector<engine::Color> colors;
    colors.reserve(players.size());
    for (const auto& p : players) colors.push_back(p->paintColor());

    for (const engine::Color& s : samples) {
        if (s.a < kPaintedAlpha) continue;  // unpainted ground
        for (size_t i = 0; i < players.size(); ++i) {
            const engine::Color& c = colors[i];
            if (ColorModel::Matches(c, s)) {
                ++counts[i];
                break;
            }
        }
    }

    _paintCounts = counts;

    std::vector<size_t> order(players.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return counts[a] > counts[b]; });

    std::vector<PlayerResultModel> result;
    result.reserve(order.size());
    const engine::Guid userGuid = _rule->player()->guid();
    int rank = 1;
    for (size_t idx : order) {
        const PlayerData& p = *players[idx];
        float share = total > 0 ? static_cast<float>(counts[idx]) / static_cast<float>(total) * 100.0f : 0.0f;
        int value = static_cast<int>(std::floor(share));
        result.emplace_back(p, rank++, value, p.guid() == userGuid);
    }
    return result;
}

void Presenter::TakeStateCheck() {
    StateHash h;
    for (const auto& view : _allPlayerViews) {
        if (!view) continue;
        if (const engine::RigidBody* body = view->rigidbody()) {
            h.Add(body->position());
            h.Add(body->velocity());
            h.Add(body->angularVelocity());
        }
    }
    if (_rule)
        for (const auto& player : _rule->allPlayers()) h.Add(player->value());
    // The paint is the graphics device's work: kept apart, since two rasterisers may differ
    // by a sample at the edge of a mark where the simulation agrees bit for bit.
    StateHash paint;
    for (int count : _paintCounts) paint.Add(count);
    _stateCheck = {_stateCheck.count + 1, h.value(), paint.value()};
}
