// The game in Japanese and Spanish, headless with the real renderer: the result screen shows
// the language chosen by --lang, the stored setting or the system's locale, every glyph drawn
// is a real one (the font's lookup met no missing-glyph box), every authored text fits the
// width of its rectangle, and the log says exactly what an English run says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "AppRun.h"
#include "app/GameApp.h"
#include "engine/core/EngineContext.h"
#include "engine/platform/ScreenReader.h"
#include "engine/render/Font.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextLabel.h"
#include "game/scene/GameScene.h"
#include "game/views/LocalizedText.h"

namespace fs = std::filesystem;

namespace {

const char* kOneShortLevel =
    R"([{"テンプレート名": "Arena01", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 2}])";

struct Shown {
    std::vector<std::string> texts;     // every active label's text on the result screen
    std::vector<char32_t> missing;      // code points drawn as the missing-glyph box
    std::set<std::string> overflowing;  // authored texts wider than their rectangle, as drawn
    int exitCode = -1;
};

// Plays one short level headless in this process until the result list has been drawn, and
// reads what the screen shows and which glyphs the font's lookup found missing.
// `switchTo`: a language shown from the tenth frame on, as the settings panel does.
Shown PlayToResult(const ScratchAssets& assets, const std::string& lang, const std::string& stored,
                   const char* systemLocale, const std::string& switchTo = "") {
    const fs::path home = assets.dir / ("config-" + lang + stored);
    fs::create_directories(home / "paint-arena");
    if (!stored.empty())
        std::ofstream(home / "paint-arena" / "settings.json")
            << R"({"version": 1, "language": {"code": ")" + stored + R"("}})";
    setenv("PA_ASSET_DIR", assets.assets.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const char* before = std::getenv("LC_ALL");
    const std::string lcAllBefore = before ? before : "";
    setenv("LC_ALL", systemLocale, 1);
    Options o;
    o.headless = true;
    o.levels = 1;
    o.seed = 5;
    o.language = lang;
    GameApp app(o);
    Shown shown;
    int framesOnResult = 0, frame = 0;
    GameApp::Hooks hooks;
    // Headless runs draw only when asked: the play view now and then, the result screen always.
    hooks.screenWanted = [&](IGame& game) { return game.resultListShown() || frame % 5 == 0; };
    hooks.afterFrame = [&](IGame& g) {
        auto& game = dynamic_cast<GameScene&>(g);
        if (++frame == 10 && !switchTo.empty()) game.ShowLanguage(switchTo);
        if (frame % 5 == 1 || game.resultListShown())
            for (auto* key : engine::Ctx().scene().FindComponents<LocalizedText>()) {
                auto* label = key->GetComponent<engine::TextLabel>();
                engine::UiRect* rect = key->sceneObject().uiRect();
                if (label && rect && label->preferredSize().x > rect->rect().width + 0.5f)
                    shown.overflowing.insert(key->key() + ": " + label->text);
            }
        if (!game.resultListShown() || ++framesOnResult < 3) return true;
        for (auto* label : engine::Ctx().scene().FindComponents<engine::TextLabel>())
            if (!label->text.empty()) shown.texts.push_back(label->text);
        shown.missing = engine::Font::Default()->missingGlyphs();
        return false;
    };
    app.SetHooks(hooks);
    shown.exitCode = app.Run();
    if (before)
        setenv("LC_ALL", lcAllBefore.c_str(), 1);
    else
        unsetenv("LC_ALL");
    return shown;
}

bool Has(const Shown& s, const std::string& text) {
    return std::find(s.texts.begin(), s.texts.end(), text) != s.texts.end();
}

}  // namespace

TEST(LanguageRun, TheResultScreenShowsTheChosenLanguageWithEveryGlyphDrawn) {
    ScratchAssets assets("lang-run", kOneShortLevel);
    struct Case {
        const char* lang;
        const char* stored;
        const char* system;
        const char* title;
        const char* first;
        const char* you;
        const char* switchTo = "";
    } cases[] = {
        {"ja", "", "C", "結果", "1位", "あなた"},
        {"es", "", "C", "RESULTADO", "1.º", "Tú"},
        {"", "", "C", "RESULT", "1st", "You"},
        {"", "", "POSIX", "RESULT", "1st", "You"},
        {"", "", "ja_JP.UTF-8", "結果", "1位", "あなた"},
        {"", "es", "ja_JP.UTF-8", "RESULTADO", "1.º", "Tú"},
        {"ja", "es", "C", "結果", "1位", "あなた"},
        // Changed while playing: the result screen, woken later, and its rows are in the new one.
        {"en", "", "C", "RESULTADO", "1.º", "Tú", "es"},
        {"es", "", "C", "結果", "1位", "あなた", "ja"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " / " + c.stored + " / " + c.system);
        const Shown s = PlayToResult(assets, c.lang, c.stored, c.system, c.switchTo);
        EXPECT_EQ(s.exitCode, 0);
        EXPECT_TRUE(Has(s, c.title));
        EXPECT_TRUE(Has(s, c.first));
        EXPECT_TRUE(Has(s, c.you));
        EXPECT_TRUE(s.missing.empty()) << "U+" << std::hex << uint32_t(s.missing.front());
        for (const std::string& o : s.overflowing) ADD_FAILURE() << "wider than its rectangle: " << o;
    }
}

TEST(LanguageRun, AJapaneseOrSpanishRunLogsExactlyWhatAnEnglishRunLogs) {
    ScratchAssets assets("lang-log", kOneShortLevel);
    const std::string env = assets.env() + " XDG_CONFIG_HOME=" + assets.path("config") + " LC_ALL=C";
    const CommandResult en = RunGame("--headless --seed 5 --levels 1", env);
    ASSERT_EQ(en.exitCode, 0) << en.output;
    ASSERT_EQ(ResultLines(GameLines(en)).size(), 3u) << en.output;
    for (const char* lang : {"ja", "es"}) {
        const CommandResult r = RunGame(std::string("--headless --seed 5 --levels 1 --lang ") + lang, env);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(GameLines(r), GameLines(en)) << lang;
    }
    const CommandResult fromSystem =
        RunGame("--headless --seed 5 --levels 1",
                assets.env() + " XDG_CONFIG_HOME=" + assets.path("config") + " LC_ALL=ja_JP.UTF-8");
    EXPECT_EQ(GameLines(fromSystem), GameLines(en));

    const CommandResult bad = RunGame("--headless --lang fr", env);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--lang takes en, ja or es"), std::string::npos) << bad.output;
}

namespace {
std::vector<std::string>* g_told = nullptr;
}

TEST(LanguageRun, TheScreenReaderIsToldTheLevelTheUsersRankChangesAndTheResultList) {
    // Long enough for the ranking to change while the user plays.
    ScratchAssets assets(
        "lang-told",
        R"([{"テンプレート名": "Arena01", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 10}])");
    std::vector<std::string> told;
    g_told = &told;
    engine::SetAnnouncementListener([](const std::string& text) { g_told->push_back(text); });
    setenv("PA_ASSET_DIR", assets.assets.c_str(), 1);
    setenv("XDG_CONFIG_HOME", assets.path("config").c_str(), 1);
    Options o;
    o.headless = true;
    o.levels = 2;
    o.seed = 5;
    GameApp app(o);
    std::vector<std::string> results;
    GameApp::Hooks hooks;
    hooks.afterFrame = [&](IGame&) {
        for (const auto& line : engine::Ctx().log.Texts(engine::LogLevel::Info))
            if (line.rfind("[Result]", 0) == 0 &&
                std::find(results.begin(), results.end(), line) == results.end())
                results.push_back(line);
        return true;
    };
    app.SetHooks(hooks);
    EXPECT_EQ(app.Run(), 0);
    engine::SetAnnouncementListener(nullptr);
    g_told = nullptr;

    // Level 1, its rank changes, its result list; then level 2 the same way.
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), "Level 1");
    const auto level2 = std::find(told.begin(), told.end(), "Level 2");
    ASSERT_NE(level2, told.end());
    std::vector<std::string> lists;
    for (const auto& t : told)
        if (t.rfind("Result: ", 0) == 0) lists.push_back(t);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_LT(std::find(told.begin(), told.end(), lists[0]), level2);
    // The first list says what the log's first three result lines say, best first.
    ASSERT_GE(results.size(), 3u);
    std::string expected = "Result: ";
    for (size_t i = 0; i < 3; ++i) {
        std::string line = results[i].substr(std::string("[Result] ").size());  // "1st Lenny 32%"
        const bool you = line.size() > 6 && line.substr(line.size() - 6) == " (you)";
        if (you) line.resize(line.size() - 6);
        const size_t a = line.find(' '), b = line.rfind(' ');
        expected += (i ? "; " : "") + line.substr(0, a) + ", " + line.substr(a + 1, b - a - 1) + ", " +
                    line.substr(b + 1);
    }
    EXPECT_EQ(lists[0], expected);
    // Between the level's start and its list, only rank changes, each a new rank; none after
    // the list until the next level starts.
    std::string last;
    int changes = 0;
    for (auto it = told.begin() + 1; *it != lists[0]; ++it, ++changes) {
        ASSERT_EQ(it->rfind("You are ", 0), 0u) << *it;
        EXPECT_NE(*it, last);
        last = *it;
    }
    EXPECT_GT(changes, 0);
    EXPECT_EQ(*(std::find(told.begin(), told.end(), lists[0]) + 1), "Level 2");
}

TEST(LanguageRun, ACharacterNeitherFontHasIsSeenAsAMissingGlyphOnTheResultScreen) {
    // The check above can fail: a title with a character outside DejaVu Sans and the subset.
    ScratchAssets assets("lang-missing", kOneShortLevel);
    const fs::path ja = assets.assets / "Strings" / "ja.json";
    std::ifstream in(ja);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string title = "\"result.title\": \"結果\"";
    ASSERT_NE(text.find(title), std::string::npos);
    text.replace(text.find(title), title.size(), "\"result.title\": \"結果\U0001F9EA\"");
    std::ofstream(ja) << text;
    const Shown s = PlayToResult(assets, "ja", "", "C");
    EXPECT_TRUE(Has(s, "結果\U0001F9EA"));
    EXPECT_EQ(s.missing, std::vector<char32_t>{0x1F9EA});
}
