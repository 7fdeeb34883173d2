// The seeded headless game on the real level list, pinned line by line: its whole log and the
// ranking of the painted ground every 3 seconds of play. Any change to what is painted, to a
// ranking or to the log shows here. A change that moves them on purpose (new content, a new
// rule) rewrites the list with
//     PA_UPDATE_GOLDEN=1 build/tests/game_tests --gtest_filter='GoldenRun.*'
// and says in its commit why the results moved.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/render/RenderSystem.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"

namespace {

const std::filesystem::path kGoldenFile =
    std::filesystem::path(PA_TESTS_DIR) / "game" / "presentation" / "golden" / "SeededTwoLevels.txt";

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string RankingLine(int level, int second, const std::vector<PlayerResultModel>& ranking) {
    std::string line = "ranking level " + std::to_string(level) + " at " + std::to_string(second) + " s:";
    for (const auto& row : ranking)
        line += " " + std::to_string(row.rank) + "." + row.name + "=" + std::to_string(row.value) +
                (row.isUser ? "(you)" : "");
    return line;
}

// The seeded game of the first two levels of the level list, as the golden list records it.
std::vector<std::string> PlaySeededTwoLevels() {
    GameRun run;
    if (!run.Start(1, {})) return {"the game could not start"};
    // As the headless app plays: the paint camera renders, the screen is not drawn.
    run.SetScreenDraws(GameRun::ScreenDraws::Never);
    std::vector<std::string> rankings;
    int framesPlayed = 0;
    const double end = run.ctx->time.time + 300;
    while (run.ctx->time.time < end) {
        run.loop->RunFrame(1.0f / 60.0f);
        Presenter* presenter = run.presenter();
        if (!presenter) continue;
        if (presenter->levelsEnded() >= 2) break;
        GameRule* rule = run.game->rule();
        if (!rule || !rule->isPlayingLevel() || !presenter->isStarted()) {
            framesPlayed = 0;
            continue;
        }
        if (++framesPlayed % 180 == 0)
            rankings.push_back(
                RankingLine(presenter->levelsEnded() + 1, framesPlayed / 60, presenter->CalcRanking()));
    }
    std::vector<std::string> lines;
    for (const auto& text : run.Log()) lines.push_back("log: " + text);
    lines.insert(lines.end(), rankings.begin(), rankings.end());
    return lines;
}

}  // namespace

TEST(GoldenRun, SeededTwoLevelGameMatchesItsGoldenList) {
    const std::vector<std::string> got = PlaySeededTwoLevels();
    ASSERT_GT(got.size(), 20u) << got.front();

    if (const char* update = std::getenv("PA_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::filesystem::create_directories(kGoldenFile.parent_path());
        std::ofstream out(kGoldenFile);
        for (const auto& line : got) out << line << "\n";
        GTEST_SKIP() << "rewrote " << kGoldenFile;
    }

    const std::vector<std::string> want = ReadLines(kGoldenFile);
    ASSERT_FALSE(want.empty()) << "no golden list at " << kGoldenFile;
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        ASSERT_EQ(got[i], want[i]) << "line " << i + 1 << " of " << kGoldenFile
                                   << " differs; if the change is meant, rewrite the list (see the top of "
                                   << __FILE__ << ") and say why in the commit";
    EXPECT_EQ(got.size(), want.size()) << kGoldenFile;
}
