// Every authored data file loads without error: the templates and layouts into the template
// store, the scene into a scene of its own, the level list as records; and the content holds
// together (each level names a layout with enough start points).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "game/actors/LevelView.h"
#include "game/rules/LevelModel.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for each TEST_F, so templates loaded and errors logged by one test do
// not reach the next. The order of the members matters: the loop and the root are both made from
// ctx, so ctx has to be declared first.
struct AssetFilesTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    fs::path root{ctx.resources().assetRoot()};

    // Resource paths of the object files: everything but materials, the scene and the level list.
    std::vector<std::string> TemplatePaths() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            // The path becomes the resource name that the loader takes: relative to the root,
            // without extension and with forward slashes, so a file LevelViews/A.json gives
            // "LevelViews/A". The slashes also let the folder checks below work as prefix tests:
            // rfind(..., 0) matches only at the start of the name.
            std::string rel = fs::relative(e.path(), root).replace_extension("").generic_string();
            // Materials, sound effects, the theme, the operation table and the string tables are
            // not object trees; they have their own tests.
            if (rel == "scene" || rel == "levels" || rel.rfind("Materials/", 0) == 0 ||
                rel.rfind("Audio/", 0) == 0 || rel == "Theme" || rel == "Operations" ||
                rel.rfind("Strings/", 0) == 0)
                continue;
            out.push_back(rel);
        }
        // A directory iterator promises no order; sorting makes the tests visit the files in the
        // same order on each run.
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(AssetFilesTest, EveryTemplateAndLayoutLoads) {
    auto paths = TemplatePaths();
    // A lower bound, because the loop below would pass without checking anything if the filter
    // left no paths.
    EXPECT_GE(paths.size(), 10u);
    for (auto& p : paths) {
        SCOPED_TRACE(p);
        std::string why;
        EXPECT_NE(ctx.resources().LoadTemplate(p, &why), nullptr) << why;
    }
    // The message reads element 0 only when the expectation fails, which is when the list has one.
    EXPECT_TRUE(ctx.log.Texts(LogLevel::Error).empty()) << ctx.log.Texts(LogLevel::Error)[0];
}

TEST_F(AssetFilesTest, SceneFileLoadsWithEveryReference) {
    Scene scene(false);  // built, never run
    DataError e;
    SceneObject* root = DataLoader::LoadFile(scene, ctx.resources(), "scene", nullptr, &e);
    ASSERT_NE(root, nullptr) << e.ToString();
    for (const char* name :
         {"CameraRig/ShakeRoot/MainCamera", "PaintCamera", "LevelRoot", "PlayerRoot", "FxRoot",
          "DebugLevelView", "Canvas/DragArea", "Canvas/Timer", "Canvas/Ranking", "Canvas/ResultView",
          "Canvas/LevelComplete", "Canvas/DebugImage", "Canvas/InfoViewRoot", "AdManager"})
        EXPECT_NE(root->transform().Find(name), nullptr) << name;
}

TEST_F(AssetFilesTest, LevelListCoversTheSettingsAndNamesUsableLayouts) {
    std::vector<LevelModel> levels;
    DataError e;
    ASSERT_TRUE(DataLoader::LoadRecords("levels", levels, &e)) << e.ToString();
    ASSERT_GE(levels.size(), 5u);
    std::set<int> counts;
    std::set<bool> flags;
    // The start values lie outside the expected range of 30 to 90, so the records themselves have
    // to supply both ends.
    int minTime = 1000, maxTime = 0;
    for (auto& l : levels) {
        SCOPED_TRACE(l.templatePath());
        counts.insert(l.playerCount());
        flags.insert(l.enableRandomPlaceUser());
        minTime = std::min(minTime, l.gameTime());
        maxTime = std::max(maxTime, l.gameTime());
        std::string why;
        auto* view = ctx.resources().Load<LevelView>(l.templatePath(), &why);
        // A null view ends the test here, since the lines below read through it.
        ASSERT_NE(view, nullptr) << why;
        EXPECT_GE(view->GetPlayerSpawnPositions().size(), static_cast<size_t>(l.playerCount()));
        EXPECT_GE(view->GetGateSpawnPositions().size(), 8u);
        EXPECT_TRUE(view->_userPlayerSpawnPosition);
    }
    // Set equality works both ways: each player count from 1 to 6 occurs in some level, and no
    // other count does.
    EXPECT_EQ(counts, (std::set<int>{1, 2, 3, 4, 5, 6}));
    // A set of bool holds two values at most, so a size of 2 means that levels with and without
    // the flag both occur.
    EXPECT_EQ(flags.size(), 2u);
    EXPECT_EQ(minTime, 30);
    EXPECT_EQ(maxTime, 90);
}

TEST_F(AssetFilesTest, LayoutsDifferInSizeAndContent) {
    std::set<std::pair<size_t, size_t>> shapes;
    int layouts = 0;
    for (auto& p : TemplatePaths()) {
        if (p.rfind("LevelViews/", 0) != 0) continue;
        ++layouts;
        auto* view = ctx.resources().Load<LevelView>(p);
        ASSERT_NE(view, nullptr) << p;
        SceneObject& o = view->sceneObject();
        Transform* objects = o.transform().Find("Objects");
        Transform* walls = o.transform().Find("Walls");
        ASSERT_TRUE(objects && walls) << p;
        EXPECT_GE(objects->childCount(), 3u) << p;
        // A layout's shape is its number of walls paired with its number of gates. Layouts with
        // equal pairs fall together in the set, so 3 shapes need three different pairs, however
        // many layouts there are.
        shapes.insert({walls->childCount(), view->GetGateSpawnPositions().size()});
        EXPECT_GE(view->GetPlayerSpawnPositions().size(), 6u) << p;
    }
    EXPECT_GE(layouts, 5);
    EXPECT_GE(shapes.size(), 3u);
}
