// The game in Japanese and Spanish, headless with the real renderer: the result screen shows
// the language chosen by --lang, the stored setting or the system's locale, every glyph drawn
// is a real one (the font's lookup met no missing-glyph box), and the log says exactly what an
// English run says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AppRun.h"
#include "app/GameApp.h"
#include "engine/core/EngineContext.h"
#include "engine/render/Font.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextLabel.h"
#include "game/scene/GameScene.h"

namespace fs = std::filesystem;

namespace {

const char* kOneShortLevel =
    R"([{"テンプレート名": "Arena01", "プレイヤー数": 3, "ユーザーランダム配置": false, "時間": 2}])";

struct Shown {
    std::vector<std::string> texts;  // every active label's text on the result screen
    std::vector<char32_t> missing;   // code points drawn as the missing-glyph box
    int exitCode = -1;
};

// Plays one short level headless in this process until the result list has been drawn.
Shown PlayToResult(const ScratchAssets& assets, const std::string& lang, const std::string& stored,
                   const char* systemLocale) {
    const fs::path home = assets.dir / ("config-" + lang + stored);
    fs::create_directories(home / "paint-arena");
    if (!stored.empty())
        std::ofstream(home / "paint-arena" / "settings.json")
            << R"({"version": 1, "language": {"code": ")" + stored + R"("}})";
    setenv("PA_ASSET_DIR", assets.assets.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("LC_ALL", systemLocale, 1);
    Options o;
    o.headless = true;
    o.levels = 1;
    o.seed = 5;
    o.language = lang;
    GameApp app(o);
    Shown shown;
    int framesOnResult = 0;
    GameApp::Hooks hooks;
    hooks.afterFrame = [&](GameScene& game) {
        if (!game.resultListShown() || ++framesOnResult < 3) return true;
        for (auto* label : engine::Ctx().scene().FindComponents<engine::TextLabel>())
            if (!label->text.empty()) shown.texts.push_back(label->text);
        shown.missing = engine::Font::Default()->missingGlyphs();
        return false;
    };
    app.SetHooks(hooks);
    shown.exitCode = app.Run();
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
    } cases[] = {
        {"ja", "", "C", "結果", "1位", "あなた"},
        {"es", "", "C", "RESULTADO", "1.º", "Tú"},
        {"", "", "C", "RESULT", "1st", "You"},
        {"", "", "POSIX", "RESULT", "1st", "You"},
        {"", "", "ja_JP.UTF-8", "結果", "1位", "あなた"},
        {"", "es", "ja_JP.UTF-8", "RESULTADO", "1.º", "Tú"},
        {"ja", "es", "C", "結果", "1位", "あなた"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " / " + c.stored + " / " + c.system);
        const Shown s = PlayToResult(assets, c.lang, c.stored, c.system);
        EXPECT_EQ(s.exitCode, 0);
        EXPECT_TRUE(Has(s, c.title));
        EXPECT_TRUE(Has(s, c.first));
        EXPECT_TRUE(Has(s, c.you));
        EXPECT_TRUE(s.missing.empty()) << "U+" << std::hex << uint32_t(s.missing.front());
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
