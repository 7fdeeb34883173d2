/*
 * Checks how the five ad settings are gathered from a JSON file and from environment variables,
 * and what is logged on the way. Building a SecretConfig reads both sources, so each test prepares
 * the file and variables first and then looks at the getters and the log. A non-empty variable
 * beats the file, a broken file leaves its settings empty, and error lines name the file and the
 * problem without quoting the file's content.
 */
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "ads/SecretConfig.h"
#include "engine/core/EngineContext.h"

using adtest::ScopedAdEnv;
using Plover::SecretConfig;

namespace {

// Muting does not stop the log from recording, which is why the tests can still read back its
// lines.
struct SecretConfigFixture : ::testing::Test {
    ScopedAdEnv env;
    engine::EngineContext ctx{1};
    SecretConfigFixture() { ctx.log.SetMuted(true); }
    // Searches the lines of all levels for a part of the text, so a leak in a plain message is
    // found as well as one in an error.
    bool LogMentions(const std::string& s) const {
        for (auto& t : ctx.log.Texts())
            if (t.find(s) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(SecretConfigFixture, NoSettingsMeansEverythingEmptyAndNothingLogged) {
    SecretConfig c;
    EXPECT_EQ(c.sdkKey(), "");
    EXPECT_EQ(c.interstitialAdUnitId(), "");
    EXPECT_EQ(c.rewardedAdUnitId(), "");
    EXPECT_EQ(c.bannerAdUnitId(), "");
    EXPECT_EQ(c.attributionApiKey(), "");
    // The default settings file is absent here, and that is a normal state which must not be
    // reported.
    EXPECT_TRUE(ctx.log.lines().empty());
    // The base class has every setting empty.
    Plover::AdManager::Config::SecretConfig base;
    // The joined text is empty only if all three parts are.
    EXPECT_EQ(base.sdkKey() + base.attributionApiKey() + base.bannerAdUnitId(), "");
}

TEST_F(SecretConfigFixture, FileValuesAreReadAndEnvironmentWins) {
    // In this raw string the \n is a JSON escape, so the value read has a space in front and a
    // line break behind. Both must be trimmed to give "file-key".
    env.WriteSettingsFile(R"({"sdkKey": " file-key\n", "interstitialAdUnitId": "file-inter",
        "rewardedAdUnitId": "file-rewarded", "bannerAdUnitId": "", "attributionApiKey": "file-attr"})");
    env.Set("PA_AD_REWARDED_UNIT", "env-rewarded");
    env.Set("PA_AD_BANNER_UNIT", "env-banner");
    // The expected value is therefore still the file's "file-attr".
    env.Set("PA_ATTRIBUTION_API_KEY", "");  // empty does not override
    SecretConfig c;
    EXPECT_EQ(c.sdkKey(), "file-key");
    EXPECT_EQ(c.interstitialAdUnitId(), "file-inter");
    EXPECT_EQ(c.rewardedAdUnitId(), "env-rewarded");
    EXPECT_EQ(c.bannerAdUnitId(), "env-banner");
    EXPECT_EQ(c.attributionApiKey(), "file-attr");
    EXPECT_TRUE(ctx.log.lines().empty());
}

TEST_F(SecretConfigFixture, DefaultFileIsTheUsersConfigFolder) {
    std::filesystem::create_directories(env.dir() / "paint-arena");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // SecretConfig reads it.
    std::ofstream(env.dir() / "paint-arena" / "secret.json") << R"({"bannerAdUnitId": "xdg-banner"})";
    EXPECT_EQ(SecretConfig::SettingsFilePath(), (env.dir() / "paint-arena" / "secret.json").string());
    EXPECT_EQ(SecretConfig().bannerAdUnitId(), "xdg-banner");
}

// Bad files are reported with the file and the setting, never with what the file holds.
TEST_F(SecretConfigFixture, BadFilesAreReportedWithoutTheirContent) {
    struct Case {
        const char* text;
        const char* expected;  // part of the error line
    };
    // Column 12 in two of the rows follows from the text: {"sdkKey": and the space take 11
    // characters, so the bad value starts at the twelfth. The last row nests nine objects, one
    // more than the limit of 8. A mistyped name such as sdkkey is shown to help the user, while
    // names that could be a pasted key are withheld.
    const Case cases[] = {
        {R"({"sdkKey": "SECRET-abc123-XYZ)", "is not valid JSON at line 1 column"},
        {R"({"sdkKey": SECRET-abc123-XYZ})", "is not valid JSON at line 1 column 12"},
        {R"({"sdkKey": 1e999})", "is not valid JSON at line 1 column 12 (number too large)"},
        {"\xEF\xBB\xBF{\"sdkKey\": \"SECRET-\xFF\"}", "is not valid JSON at line 1 column"},
        {R"({"sdkKey": "SECRET-a", "sdkKey": "SECRET-b"})", "the setting \"sdkKey\" is given twice"},
        {R"({"SECRET-abc123-XYZ": "", "SECRET-abc123-XYZ": ""})", "the setting is given twice"},
        {R"(["SECRET-abc123-XYZ"])", "must hold one JSON object"},
        {R"({"sdkKey": ["SECRET-abc123-XYZ"]})", "\"sdkKey\" must be a text value"},
        {R"({"sdkkey": "SECRET-abc123-XYZ"})", "unknown setting \"sdkkey\" ignored"},
        // A key pasted where a name goes is never shown.
        {R"({"SECRETabc123XYZ": "x"})", "unknown setting (its name is not shown) ignored"},
        {R"({"sECRETabc123XYZ0123456789abcdef": "x"})", "unknown setting (its name is not shown) ignored"},
        {R"({"sdkKey": {"a": {"b": {"c": {"d": {"e": {"f": {"g": {"h": "SECRET"}}}}}}}}})",
         "is not valid JSON (nested deeper than 8 levels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears the lines of the row before, as the checks below expect exactly one error for
        // this row.
        ctx.log.ClearRecord();
        std::string path = env.WriteSettingsFile(c.text);
        SecretConfig config;
        // No part of a rejected value is used: a setting given twice yields neither of its two
        // values.
        EXPECT_EQ(config.sdkKey(), "");
        auto errors = ctx.log.Texts(engine::LogLevel::Error);
        // Must stop the test on failure, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        EXPECT_FALSE(LogMentions("SECRET")) << errors[0];
    }
}

TEST_F(SecretConfigFixture, AFileOthersCanReadIsWarnedAboutAndStillRead) {
    std::string path = env.WriteSettingsFile(R"({"sdkKey": "SECRET-abc123-XYZ"})");
    // Adds the two read permissions and keeps the existing ones, so the owner can still read the
    // file.
    std::filesystem::permissions(path,
                                 std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    SecretConfig config;
    // The warning does not block the setting: the key is used as if the file were private.
    EXPECT_EQ(config.sdkKey(), "SECRET-abc123-XYZ");
    auto errors = ctx.log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[SecretConfig] settings file " + path +
                             " can be read by other users; it holds keys: chmod 600 " + path);
    EXPECT_FALSE(LogMentions("SECRET-"));
}

TEST_F(SecretConfigFixture, NamedFileMustExistButTheDefaultNeedNot) {
    // A path given on purpose is expected to exist, so its absence is an error, while the default
    // path may be missing silently.
    env.Set("PA_SECRET_FILE", (env.dir() / "missing.json").string());
    SecretConfig named;
    EXPECT_TRUE(ctx.log.Contains("[SecretConfig] settings file " + (env.dir() / "missing.json").string() +
                                 " not found"));
    ::unsetenv("PA_SECRET_FILE");
    // Removes the error about the named file, so the empty log below speaks for the default path
    // alone.
    ctx.log.ClearRecord();
    SecretConfig fallback;
    EXPECT_TRUE(ctx.log.lines().empty());

    // A folder exists but cannot hold settings, so it gets its own message in place of "not
    // found", and just one.
    env.Set("PA_SECRET_FILE", env.dir().string());
    ctx.log.ClearRecord();
    SecretConfig folder;
    EXPECT_EQ(ctx.log.Texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(
        ctx.log.Contains("[SecretConfig] settings file " + env.dir().string() + " is not a regular file"));
}
