// What a designer or a translator changes under assets/ reaches the game with no code changed:
// a palette, a text, an operation row. Each test plays the real scene on a copy of the assets
// in which one file is rewritten.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameFixture.h"
#include "engine/render/Material.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextLabel.h"
#include "game/actors/GateSpawner.h"
#include "game/actors/GateView.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameData.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/GatePopupView.h"
#include "game/views/NamePlateView.h"
#include "game/views/RankingViews.h"

using namespace engine;
using nlohmann::json;
namespace fs = std::filesystem;
using Op = ArithmeticRule::Operation;

namespace {

// A copy of the asset folder that the game reads while the object lives.
class ScratchAssets {
  public:
    explicit ScratchAssets(const std::string& name) {
        const std::string source = Resources::DefaultAssetRoot();
        if (const char* env = std::getenv("PA_ASSET_DIR")) _before = env;
        _dir = fs::temp_directory_path() / ("pa-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::copy(source, _dir, fs::copy_options::recursive);
        setenv("PA_ASSET_DIR", _dir.c_str(), 1);
    }
    ~ScratchAssets() {
        if (_before.empty())
            unsetenv("PA_ASSET_DIR");
        else
            setenv("PA_ASSET_DIR", _before.c_str(), 1);
        fs::remove_all(_dir);
    }
    // The authored file, comments and all, as a document.
    json Read(const std::string& file) const {
        std::ifstream in(_dir / file);
        std::stringstream s;
        s << in.rdbuf();
        return json::parse(s.str(), nullptr, true, /*ignore_comments=*/true);
    }
    void Write(const std::string& file, const json& doc) const { std::ofstream(_dir / file) << doc.dump(1); }

  private:
    fs::path _dir;
    std::string _before;
};

std::vector<std::string> Errors(const GameRun& run) {
    return run.ctx->log.Texts(LogLevel::Error);
}

}  // namespace

TEST(AuthoredData, AChangedPaletteIsPaintedAndRanked) {
    ScratchAssets assets("palette");
    json theme = assets.Read("Theme.json");
    // New colours for every player, none of them in the standard palette.
    const json bright = {{"None", {1, 1, 1}},        {"Red", {0.9, 0.1, 0.1}}, {"Blue", {0.1, 0.2, 0.9}},
                         {"Green", {0.1, 0.8, 0.2}}, {"Yellow", {1, 1, 0}},    {"Gray", {0.45, 0.45, 0.45}},
                         {"Purple", {0.6, 0, 0.7}}};
    theme["palettes"].push_back({{"name", "Bright"}, {"colors", bright}});
    theme["palette"] = "Bright";
    assets.Write("Theme.json", theme);

    GameRun run;
    ASSERT_TRUE(run.Start(4, {Level("Arena01", 4, false, 40)}, /*autoplay=*/true));
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
    EXPECT_TRUE(Errors(run).empty()) << Errors(run).front();
    for (const auto& p : run.game->rule()->allPlayers()) {
        const Color c = p->color();
        const bool inBright = std::any_of(bright.begin(), bright.end(), [&](const json& v) {
            return Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), 1) == c;
        });
        EXPECT_TRUE(inBright) << p->name();
    }

    // Let every ball paint for a while, then rank: all the paint goes to some player, which it
    // could not if the ranking matched other colours than the ones the balls paint with.
    run.RunUntil(12, [] { return false; });
    ASSERT_TRUE(run.Playing());
    const std::vector<Color> samples = run.presenter()->FetchFieldColors();
    const auto painted =
        std::count_if(samples.begin(), samples.end(), [](const Color& s) { return s.a >= 0.5f; });
    const int paintedPercent = static_cast<int>(100 * painted / static_cast<long>(samples.size()));
    ASSERT_GT(paintedPercent, 5);
    int ranked = 0, playersWithGround = 0;
    for (const auto& row : run.presenter()->CalcRanking()) {
        ranked += row.value;
        playersWithGround += row.value > 0;
    }
    // Each share is rounded down, so the sum may fall short by less than one per player.
    EXPECT_LE(ranked, paintedPercent);
    EXPECT_GT(ranked, paintedPercent - 4);
    EXPECT_GE(playersWithGround, 2);
}

TEST(AuthoredData, AChangedTextShowsAndTheLogKeepsItsWords) {
    ScratchAssets assets("strings");
    json strings = assets.Read("Strings/en.json");
    strings["hint.drag"] = "Ziehen zum Schießen";
    strings["result.title"] = "ERGEBNIS";
    strings["player.you"] = "Du";
    strings["rank.1"] = "Erster";
    strings["rank.2"] = "Zweiter";
    assets.Write("Strings/en.json", strings);

    GameRun run;
    ASSERT_TRUE(run.Start(2, {Level("Arena01", 2, false, 3)}, /*autoplay=*/true));
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
    Transform* canvas = run.vc->uiViews().canvasRoot();
    auto label = [&](const std::string& path) -> std::string {
        Transform* t = canvas->Find(path);
        TextLabel* l = t ? t->sceneObject().GetComponent<TextLabel>() : nullptr;
        return l ? l->text : "(no label at " + path + ")";
    };
    EXPECT_EQ(label("Hint/Drag"), "Ziehen zum Schießen");
    EXPECT_EQ(run.game->rule()->player()->name(), "Du");
    NamePlateView* plate = run.vc->uiViews().ranking()->FindPlate(run.game->rule()->player()->guid());
    ASSERT_NE(plate, nullptr);
    auto plateTexts = plate->sceneObject().GetComponentsInChildren<TextLabel>();
    EXPECT_TRUE(
        std::any_of(plateTexts.begin(), plateTexts.end(), [](TextLabel* t) { return t->text == "Du"; }));

    ASSERT_TRUE(run.RunUntil(8, [&] { return run.game->resultListShown(); }));
    EXPECT_EQ(label("ResultView/Title"), "ERGEBNIS");
    std::vector<std::string> rows;
    for (auto* t : canvas->Find("ResultView/List")->sceneObject().GetComponentsInChildren<TextLabel>())
        rows.push_back(t->text);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Erster"), rows.end()) << ::testing::PrintToString(rows);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Zweiter"), rows.end());
    // The log is for people reading logs: its lines keep their English words.
    bool resultLine = false;
    for (const auto& line : run.Log())
        resultLine |= line.rfind("[Result] 1st ", 0) == 0 || line.rfind("[Result] 2nd Du", 0) == 0;
    EXPECT_TRUE(resultLine) << ::testing::PrintToString(run.Log());
    EXPECT_TRUE(Errors(run).empty()) << Errors(run).front();
}

TEST(AuthoredData, AnOperationRowDrivesTheGatesTheirLookThePopupsAndTheCounts) {
    ScratchAssets assets("operations");
    // One operation, re-authored: every gate doubles, shows "x2" in its own tint and pops "double 2".
    assets.Write("Operations.json", json::array({{{"operation", "Multiplication"},
                                                  {"symbol", "x"},
                                                  {"popup", "double "},
                                                  {"raises", true},
                                                  {"reportKey", "double"},
                                                  {"spawnWeight", 5},
                                                  {"minValue", 2},
                                                  {"maxValue", 2}}}));
    json theme = assets.Read("Theme.json");
    theme["operationTints"]["Multiplication"] = {0.2, 0.4, 0.6, 1};
    assets.Write("Theme.json", theme);

    GameRun run;
    ASSERT_TRUE(run.Start(3, {Level("Arena01", 3, false, 30)}, /*autoplay=*/true));
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
    EXPECT_EQ(GameData::Current().operations().rows().size(), 1u);
    GateSpawner* spawner = run.presenter()->gateSpawner();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->randomOperationRateList(), std::vector<Op>(5, Op::Multiplication));

    int gatesSeen = 0;
    std::vector<std::string> popups;
    GatePopupView* popupView = run.vc->guidance().gatePopups();
    run.RunUntil(25, [&] {
        for (auto& info : spawner->infoList()) {
            GateView* gate = info && info->alive ? info->gate.get() : nullptr;
            if (!gate) continue;
            ++gatesSeen;
            EXPECT_EQ(gate->operation(), Op::Multiplication);
            EXPECT_EQ(gate->operationValue(), 2);
            EXPECT_EQ(gate->_text->text, "x2");
            if (gate->materials().empty()) {
                ADD_FAILURE() << "a gate without materials";
                continue;
            }
            EXPECT_EQ(gate->materials()[0]->GetColor(GateView::ColorProperty()), Color(0.2f, 0.4f, 0.6f, 1));
        }
        // The gates' pop-ups; a "+n %" of the user's share shares the view.
        for (const auto& t : popupView->liveTexts())
            if (t.find(" %") == std::string::npos) popups.push_back(t);
        return !run.Playing();
    });
    EXPECT_GT(gatesSeen, 0);
    int taken = 0;
    for (const auto& p : run.presenter()->levelStats().players()) {
        taken += p.gatesTaken(Op::Multiplication);
        EXPECT_EQ(p.gates.size(), p.gates.empty() ? 0u : 1u) << p.name;
        // Every gate doubled the value, from 1, up to the maximum.
        int value = 1;
        for (int i = 0; i < p.gatesTaken(Op::Multiplication); ++i) value = std::min(value * 2, 200);
        EXPECT_EQ(p.value, value) << p.name;
    }
    ASSERT_GT(taken, 0) << "no ball passed a gate in 25 s";
    ASSERT_FALSE(popups.empty());
    for (const auto& t : popups) EXPECT_EQ(t, "double 2");
}
