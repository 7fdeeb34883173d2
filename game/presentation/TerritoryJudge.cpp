/*
 * Turns the paint texture into a ranking: the texture is shrunk by a blit, read back, and each
 * sample is credited to a player colour. The Rank that takes a texture only gathers samples and
 * players for the Rank that takes samples, which itself touches no graphics. The clock and the
 * stored user rank stand apart from this: ranking changes neither, so the caller asks Tick and
 * calls SetUserRank itself.
 */
#include "game/presentation/TerritoryJudge.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "game/rules/ColorModel.h"
#include "game/rules/GameRule.h"
#include "game/rules/PlayerData.h"

namespace {
// The read-back's size as a share of the paint texture's, on each axis.
constexpr float kSampleScale = 0.05f;
// A sample this opaque or more is painted ground.
constexpr float kPaintedAlpha = 0.5f;
}  // namespace

bool TerritoryJudge::Tick(float deltaTime) {
    // The clock begins at 0, so the very first call is already due.
    _clock -= deltaTime;
    if (_clock > 0) return false;
    _clock = kInterval;
    return true;
}

std::vector<engine::Color> TerritoryJudge::FetchFieldColors(engine::RenderTexture& paint) {
    using namespace engine;
    RenderTexture* source = &paint;
    // Rounding up keeps at least one sample per side for a tiny texture; a side of 1024 gives 51.2
    // and so 52.
    int w = static_cast<int>(std::ceil(source->width() * kSampleScale));
    int h = static_cast<int>(std::ceil(source->height() * kSampleScale));
    auto temp = RenderTexture::GetTemporary(w, h, 0, source->format());
    Graphics::Blit(source, temp.get());
    // ReadPixels reads the active render texture, so the small copy is made active for the read.
    // The earlier one is put back before the copy is released, so that no released texture stays
    // active.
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

std::vector<PlayerResultModel> TerritoryJudge::Rank(const std::vector<engine::Color>& samples,
                                                    const std::vector<const PlayerData*>& players,
                                                    const engine::Guid& user, std::vector<int>* countsOut) {
    // Unpainted samples count in the total, so the shares are of the whole ground and need not add
    // up to 100.
    const int total = static_cast<int>(samples.size());
    std::vector<int> counts(players.size(), 0);
    std::vector<engine::Color> colors;
    colors.reserve(players.size());
    for (const PlayerData* p : players) colors.push_back(p->paintColor());

    for (const engine::Color& s : samples) {
        if (s.a < kPaintedAlpha) continue;  // unpainted ground
        for (size_t i = 0; i < players.size(); ++i) {
            if (ColorModel::Matches(colors[i], s)) {
                ++counts[i];
                // Each sample counts once at most: where the tolerance lets it match two colours,
                // the player earlier in the list gets it.
                break;
            }
        }
    }

    if (countsOut) *countsOut = counts;

    std::vector<size_t> order(players.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indexes by raw count, not by the rounded share, so two players who both show 12 per
    // cent still stand in their true order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return counts[a] > counts[b]; });

    std::vector<PlayerResultModel> result;
    result.reserve(order.size());
    int rank = 1;
    // Equal counts still get different ranks: counts of 50, 25 and 25 in 200 samples give 25, 12
    // and 12 per cent with ranks 1, 2 and 3.
    for (size_t idx : order) {
        const PlayerData& p = *players[idx];
        float share = total > 0 ? static_cast<float>(counts[idx]) / static_cast<float>(total) * 100.0f : 0.0f;
        int value = static_cast<int>(std::floor(share));
        result.emplace_back(p, rank++, value, p.guid() == user);
    }
    return result;
}

std::vector<PlayerResultModel> TerritoryJudge::Rank(engine::RenderTexture& paint, const GameRule& rule,
                                                    std::vector<int>* counts) {
    std::vector<engine::Color> samples = FetchFieldColors(paint);
    std::vector<const PlayerData*> players;
    for (const auto& p : rule.allPlayers()) players.push_back(p.get());
    // The rule must have a user here, as his guid is read without a null check.
    return Rank(samples, players, rule.player()->guid(), counts);
}

int TerritoryJudge::UserRank(const std::vector<PlayerResultModel>& ranking, const engine::Guid& user) {
    for (auto& row : ranking)
        if (row.playerGuid == user) return row.rank;
    return 0;
}
