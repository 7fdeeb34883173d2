/*
 * Turns the user's place, share and field size into stars and a banner. Both Of overloads end in
 * the one that clamps its input, and the banner methods then branch on solo() before win(), so a
 * lone player is never told a place.
 */
#include "game/rules/ResultGrade.h"

#include <algorithm>

#include "game/rules/StringTable.h"

ResultGrade ResultGrade::Of(int rank, int share, int playerCount) {
    ResultGrade g;
    g.rank = std::max(1, rank);
    g.share = std::clamp(share, 0, 100);
    g.playerCount = std::max(1, playerCount);
    // Multiplying avoids the rounding of integer division. Of six players, 3rd passes by place (3
    // * 2 <= 6); 4th needs a share of 17 (17 * 6 = 102), since 16 gives only 96.
    if (g.solo())
        g.stars = g.share >= SoloThreeStars ? 3 : g.share >= SoloTwoStars ? 2 : 1;
    else if (g.rank == 1)
        g.stars = 3;
    else
        g.stars = g.rank * 2 <= g.playerCount || g.share * g.playerCount >= 100 ? 2 : 1;
    return g;
}

ResultGrade ResultGrade::Of(const std::vector<PlayerResultModel>& ranking) {
    const int count = static_cast<int>(ranking.size());
    for (const PlayerResultModel& row : ranking)
        if (row.isUser) return Of(row.rank, row.value, count);
    // An empty ranking arrives as one player with no share, which grades as a solo level with one
    // star.
    return Of(std::max(1, count), 0, count);
}

std::string ResultGrade::bannerKey() const {
    if (solo()) return "result.banner.solo";
    return win() ? "result.banner.win" : "result.banner.place";
}

std::string ResultGrade::BannerText(const StringTable& strings) const {
    if (solo())
        return strings.Format("result.banner.solo",
                              {{"share", strings.Format("share.percent", {{"n", std::to_string(share)}})}});
    if (win()) return strings.Get("result.banner.win");
    const std::string place = rank <= 3 ? strings.Get("rank." + std::to_string(rank))
                                        : strings.Format("rank.other", {{"n", std::to_string(rank)}});
    return strings.Format("result.banner.place", {{"rank", place}});
}

std::string ResultGrade::StarText(int stars) {
    stars = std::clamp(stars, 0, 3);
    std::string s;
    for (int i = 0; i < 3; ++i) s += i < stars ? "\u2605" : "\u2606";
    return s;
}
