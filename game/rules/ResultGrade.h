#pragma once
// How the user did in a level, as the result screen tells it: a banner and one to three stars.
//
// A level with other players: first place is a win and three stars; two stars for a place in the
// better half of the field (2nd or 3rd of six, 2nd of four or five) or for at least a fair share
// of the ground (100 % divided by the number of players); one star otherwise. A level the user
// plays alone has no place to speak of: its stars come from his share alone, three from 50 %, two
// from 25 %, one below, and its banner says that it was a solo level with the share painted.
#include <string>
#include <vector>

#include "game/rules/PlayerResultModel.h"

class StringTable;

struct ResultGrade {
    static constexpr int SoloThreeStars = 50;  // share (%) of a solo level for three stars
    static constexpr int SoloTwoStars = 25;

    int rank = 0;         // the user's place (1 = most ground)
    int share = 0;        // the user's share of the ground, whole per cent
    int playerCount = 1;  // players of the level, the user included
    int stars = 1;        // 1 to 3

    bool solo() const { return playerCount <= 1; }
    bool win() const { return !solo() && rank == 1; }
    // The string table key of the banner: "result.banner.solo", ".win" or ".place".
    std::string bannerKey() const;
    // The banner in the language shown ("You win!", "2nd place", "Solo level: 40% painted").
    std::string BannerText(const StringTable& strings) const;

    static ResultGrade Of(int rank, int share, int playerCount);
    // From a final ranking: the user's row (the first one marked as the user's; without one, the
    // last place with no share) among all the rows.
    static ResultGrade Of(const std::vector<PlayerResultModel>& ranking);
    // "★★☆": the stars won, then the ones missed, three in all.
    static std::string StarText(int stars);
};
