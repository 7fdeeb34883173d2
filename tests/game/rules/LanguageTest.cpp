// The string tables of every language and how one is chosen: the same keys everywhere with the
// same "{name}" places, every text drawn by the default font or its CJK fallback (never as the
// missing-glyph box), a translation's gap shown in English and logged once, and the choice
// from --lang, the setting and the system's locale (a C or POSIX locale is English).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/EngineContext.h"
#include "engine/platform/SystemLocale.h"
#include "engine/render/Font.h"
#include "engine/scene/Resources.h"
#include "game/rules/DataFile.h"
#include "game/rules/Language.h"
#include "game/rules/StringTable.h"

using namespace engine;
using nlohmann::json;

namespace {

json ReadTable(Resources& res, const std::string& code) {
    json doc;
    EXPECT_TRUE(DataFile::Read(res, "Strings/" + code, doc)) << code;
    return doc;
}

// The "{name}" places of a text, or of every text of a list.
std::multiset<std::string> Places(const json& value) {
    std::multiset<std::string> out;
    auto scan = [&](const std::string& s) {
        for (size_t open = s.find('{'); open != std::string::npos; open = s.find('{', open + 1)) {
            const size_t close = s.find('}', open);
            if (close != std::string::npos) out.insert(s.substr(open + 1, close - open - 1));
        }
    };
    if (value.is_string()) scan(value.get<std::string>());
    for (const auto& v : value.is_array() ? value : json::array()) scan(v.get<std::string>());
    return out;
}

// Every text of a table as the screen can show it, its places filled with digits.
std::vector<std::string> ShownTexts(const json& table) {
    std::vector<std::string> out;
    for (auto it = table.begin(); it != table.end(); ++it) {
        std::vector<std::string> texts;
        if (it->is_string()) texts.push_back(it->get<std::string>());
        for (const auto& v : it->is_array() ? *it : json::array()) texts.push_back(v.get<std::string>());
        for (std::string t : texts) {
            for (const std::string& place : Places(*it)) {
                const std::string mark = "{" + place + "}";
                for (size_t at = t.find(mark); at != std::string::npos; at = t.find(mark))
                    t.replace(at, mark.size(), "1234567890");
            }
            out.push_back(t);
        }
    }
    return out;
}

}  // namespace

TEST(LanguageTables, EveryLanguageHasEveryKeyOfEnglishAndNoOtherWithTheSamePlaces) {
    EngineContext ctx{1};
    const json en = ReadTable(ctx.resources(), "en");
    ASSERT_TRUE(en.is_object());
    for (const std::string& code : Language::Supported()) {
        SCOPED_TRACE(code);
        const json t = ReadTable(ctx.resources(), code);
        ASSERT_TRUE(t.is_object());
        for (auto it = en.begin(); it != en.end(); ++it) {
            ASSERT_TRUE(t.contains(it.key())) << "missing " << it.key();
            const json& v = t[it.key()];
            EXPECT_EQ(v.type(), it->type()) << it.key();
            EXPECT_EQ(Places(v), Places(*it)) << it.key() << ": " << v.dump();
            if (v.is_string()) {
                EXPECT_FALSE(v.get<std::string>().empty()) << it.key();
            }
        }
        for (auto it = t.begin(); it != t.end(); ++it)
            EXPECT_TRUE(en.contains(it.key())) << "extra " << it.key();
        // The opponents' names are the players' identities in the log and the records: the same
        // in every language, so that a language never changes a seeded run's log.
        EXPECT_EQ(t["opponent.names"], en["opponent.names"]);
        EXPECT_TRUE(ctx.log.Texts(LogLevel::Error).empty()) << ctx.log.Texts(LogLevel::Error).front();
    }
}

TEST(LanguageTables, EveryTextOfEveryLanguageIsDrawnWithNoMissingGlyph) {
    EngineContext ctx{1};
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_TRUE(font);
    for (const std::string& code : Language::Supported()) {
        SCOPED_TRACE(code);
        for (const std::string& text : ShownTexts(ReadTable(ctx.resources(), code))) {
            for (char32_t cp : Font::DecodeUtf8(text)) {
                if (cp >= 0x20) {
                    EXPECT_TRUE(font->CanDraw(cp)) << text << ": U+" << std::hex << uint32_t(cp);
                }
            }
            font->Layout(text, 32);
        }
    }
    // The layout's own lookup: nothing fell back to the missing-glyph box.
    EXPECT_TRUE(font->missingGlyphs().empty()) << "U+" << std::hex << uint32_t(font->missingGlyphs().front());
    EXPECT_TRUE(ctx.log.Texts(LogLevel::Error).empty()) << ctx.log.Texts(LogLevel::Error).front();
    // Japanese comes from the fallback: DejaVu Sans has none of it.
    EXPECT_FALSE(font->HasGlyph(U'結'));
    EXPECT_TRUE(font->CanDraw(U'結'));
    // A character outside both fonts is seen as missing.
    font->Layout("\U0001F9EA", 32);
    EXPECT_EQ(font->missingGlyphs(), std::vector<char32_t>{0x1F9EA});
}

TEST(LanguageTables, AGlyphTheMainFontLacksComesFromTheFallbackWhichOnlyThatOpens) {
    EngineContext ctx{1};
    std::string error;
    auto font = Font::LoadFile(Font::kDefaultPath, &error);
    ASSERT_TRUE(font) << error;
    font->SetFallbackPath("/nonexistent/cjk.otf");
    font->Layout("1st 100%", 32);  // covered by DejaVu: the fallback is never opened
    EXPECT_TRUE(ctx.log.Texts(LogLevel::Error).empty());
    const TextLayout boxed = font->Layout("結果", 32);
    EXPECT_EQ(font->missingGlyphs(), (std::vector<char32_t>{U'結', U'果'}));
    ASSERT_EQ(ctx.log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(ctx.log.Texts(LogLevel::Error)[0].find("/nonexistent/cjk.otf"), std::string::npos);

    auto withFallback = Font::LoadFile(Font::kDefaultPath, &error);
    withFallback->SetFallbackPath(Font::FallbackPath());
    const TextLayout drawn = withFallback->Layout("結果", 32);
    EXPECT_TRUE(withFallback->missingGlyphs().empty());
    ASSERT_EQ(drawn.quads.size(), 2u);
    // A CJK glyph is about a full em wide; DejaVu's box is narrower.
    EXPECT_GT(drawn.width, 60.0f);
    EXPECT_GT(drawn.width, boxed.width);
}

TEST(LanguageTables, ATranslationsGapShowsTheEnglishTextAndIsLoggedOnce) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pa-strings-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Strings");
    std::ofstream(dir / "Strings/en.json") << R"({"a": "A", "b": "B {n}", "names": ["X", "Y"]})";
    std::ofstream(dir / "Strings/ja.json") << R"({"a": "エー"})";
    EngineContext ctx{1};
    Resources res(dir.string());
    const StringTable t = StringTable::LoadLanguage(res, "ja");
    EXPECT_EQ(t.language(), "ja");
    EXPECT_EQ(t.Get("a"), "エー");
    EXPECT_EQ(t.Format("b", {{"n", "2"}}), "B 2");
    EXPECT_EQ(t.Format("b", {{"n", "3"}}), "B 3");
    EXPECT_EQ(t.List("names"), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(t.EnglishText("a"), "A");
    EXPECT_EQ(t.Get("nowhere"), "nowhere");
    const auto errors = ctx.log.Texts(LogLevel::Error);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "[Strings] Strings/ja.json has no text for \"b\"; the English text is shown",
                          "[Strings] Strings/ja.json has no text for \"names\"; the English text is shown",
                          "[Strings] Strings/ja.json has no text for \"nowhere\"; the key is shown"}));
    fs::remove_all(dir);
}

TEST(Languages, TheCommandLineThenTheSettingThenTheSystemChooseAndAnythingElseIsEnglish) {
    struct Case {
        const char* commandLine;
        const char* setting;
        const char* system;
        const char* shown;
    } cases[] = {
        {"", "auto", "", "en"},
        {"", "auto", "C", "en"},
        {"", "auto", "POSIX", "en"},
        {"", "auto", "C.UTF-8", "en"},
        {"", "auto", "ja_JP.UTF-8", "ja"},
        {"", "auto", "es_MX.UTF-8@euro", "es"},
        {"", "auto", "es-419", "es"},
        {"", "auto", "JA", "ja"},
        {"", "auto", "de_DE.UTF-8", "en"},
        {"", "auto", "jam", "en"},
        {"", "es", "ja_JP.UTF-8", "es"},
        {"", "fr", "ja_JP.UTF-8", "ja"},  // a stored code with no table counts as auto
        {"ja", "es", "en_US.UTF-8", "ja"},
        {"en", "es", "ja_JP.UTF-8", "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Language::Choose(c.commandLine, c.setting, c.system), c.shown)
            << c.commandLine << " / " << c.setting << " / " << c.system;

    // POSIX order for the locale of messages: LC_ALL, then LC_MESSAGES, then LANG.
    EXPECT_EQ(LocaleNameFromEnvironment("ja_JP.UTF-8", "es_ES", "C"), "ja_JP.UTF-8");
    EXPECT_EQ(LocaleNameFromEnvironment("", "es_ES", "ja_JP"), "es_ES");
    EXPECT_EQ(LocaleNameFromEnvironment(nullptr, nullptr, "C"), "C");
    EXPECT_EQ(LocaleNameFromEnvironment(nullptr, "", nullptr), "");
}
