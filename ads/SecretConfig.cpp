/*
 * Gathers the settings in two passes driven by one table: ReadFile takes values from the JSON
 * file, then ReadEnvironment lays the non-blank variables over them. Load must keep that order,
 * since the later pass wins. File problems are collected as text and do not stop the load, so a
 * rejected file still leaves the environment in effect; the constructor logs them once loading is
 * done. Messages may name the path and a setting but must not contain a value, which is why
 * unknown names and parser text get special handling.
 */
#include "ads/SecretConfig.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/EngineContext.h"
#include "engine/scene/JsonText.h"

namespace Plover {

namespace {

constexpr long kMaxFileBytes = 64 * 1024;

struct Setting {
    const char* fileName;
    const char* envName;
    std::string SecretConfig::Values::*member;
};

// Both readers loop over this table, so a new setting needs a row here as well as a member in
// Values.
const Setting kSettings[] = {
    {"sdkKey", "PA_AD_SDK_KEY", &SecretConfig::Values::sdkKey},
    {"interstitialAdUnitId", "PA_AD_INTERSTITIAL_UNIT", &SecretConfig::Values::interstitialAdUnitId},
    {"rewardedAdUnitId", "PA_AD_REWARDED_UNIT", &SecretConfig::Values::rewardedAdUnitId},
    {"bannerAdUnitId", "PA_AD_BANNER_UNIT", &SecretConfig::Values::bannerAdUnitId},
    {"attributionApiKey", "PA_ATTRIBUTION_API_KEY", &SecretConfig::Values::attributionApiKey},
};

// Keys pasted into a file or a shell often carry stray blanks or a line end.
std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    // All-blank text becomes empty, which counts as not set. Blanks inside are kept: " a b " gives
    // "a b".
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// Whether a name from the file may appear in a message: a short identifier that starts with a
// lower-case letter, as every setting does. A key pasted in the place of a name never is one
// (too long, or it starts with a digit or a capital).
bool IsPlainName(const std::string& name) {
    // The longest setting name, interstitialAdUnitId, has 20 characters and fits the limit. The
    // cast is needed because islower is undefined for a negative char.
    if (name.empty() || name.size() > 24 || !std::islower(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

}  // namespace

SecretConfig::SecretConfig() {
    std::vector<std::string> errors;
    values_ = Load(errors);
    // Without a current engine context there is no log to write to, so the messages are dropped
    // while the values still load.
    if (engine::EngineContext::HasCurrent())
        for (auto& e : errors) engine::Ctx().log.Error("[SecretConfig] " + e);
}

std::string SecretConfig::SettingsFilePath(bool* explicitPath) {
    if (explicitPath) *explicitPath = false;
    std::string p = Env("PA_SECRET_FILE");
    if (!p.empty()) {
        // Lets Load treat a missing file as an error when the user named it; a missing default
        // file is normal.
        if (explicitPath) *explicitPath = true;
        return p;
    }
    std::string xdg = Env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is skipped and HOME is tried instead.
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/paint-arena/secret.json";
    std::string home = Env("HOME");
    if (!home.empty() && home.front() == '/') return home + "/.config/paint-arena/secret.json";
    return {};
}

void SecretConfig::ReadFile(const std::string& path, bool mustExist, Values& values,
                            std::vector<std::string>& errors) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (mustExist) errors.push_back("settings file " + path + " not found");
        return;
    }
    // Opening a pipe could block, and a directory holds no text. stat follows links, so a link to
    // a regular file passes.
    if (!S_ISREG(st.st_mode)) {
        errors.push_back("settings file " + path + " is not a regular file");
        return;
    }
    // This only reports; the file is still read.
    if (st.st_mode & (S_IRGRP | S_IROTH))
        errors.push_back("settings file " + path + " can be read by other users; it holds keys: chmod 600 " +
                         path);
    // A file of exactly 65536 bytes is still accepted.
    if (st.st_size > kMaxFileBytes) {
        errors.push_back("settings file " + path + " is larger than 64 KiB; ignored");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back("settings file " + path + " cannot be read");
        return;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    nlohmann::json doc;
    engine::JsonProblem problem;
    engine::JsonReadOptions options;
    options.quoteText = false;  // the text read may be part of a key
    options.maxDepth = 8;
    if (!engine::ParseJson(buf.str(), doc, problem, options)) {
        std::string where = problem.line > 0 ? " at line " + std::to_string(problem.line) + " column " +
                                                   std::to_string(problem.column)
                                             : "";
        // A non-empty key marks a repeated setting. Its name is printed only if it is plain, as it
        // could be a key pasted in the wrong place.
        if (!problem.key.empty())
            errors.push_back("settings file " + path + ": the setting " +
                             (IsPlainName(problem.key) ? "\"" + problem.key + "\" " : "") +
                             "is given twice; the file is ignored");
        else
            errors.push_back("settings file " + path + " is not valid JSON" + where + " (" + problem.message +
                             "); the file is ignored");
        return;
    }
    if (!doc.is_object()) {
        errors.push_back("settings file " + path + " must hold one JSON object");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const Setting* setting = nullptr;
        for (auto& s : kSettings)
            if (it.key() == s.fileName) setting = &s;
        if (!setting) {
            errors.push_back("settings file " + path + ": unknown setting " +
                             (IsPlainName(it.key()) ? "\"" + it.key() + "\" " : "(its name is not shown) ") +
                             "ignored");
            continue;
        }
        // A null leaves the value as it was, whereas an empty string replaces it.
        if (it->is_null()) continue;
        if (!it->is_string()) {
            errors.push_back("settings file " + path + ": \"" + it.key() +
                             "\" must be a text value; ignored");
            continue;
        }
        values.*(setting->member) = Trim(it->get<std::string>());
    }
}

void SecretConfig::ReadEnvironment(Values& values) {
    for (auto& s : kSettings) {
        std::string v = Trim(Env(s.envName));
        // A variable cannot clear a value from the file: if PA_AD_SDK_KEY holds only blanks, the
        // file's key stays.
        if (!v.empty()) values.*(s.member) = v;
    }
}

SecretConfig::Values SecretConfig::Load(std::vector<std::string>& errors) {
    Values values;
    bool named = false;
    std::string path = SettingsFilePath(&named);
    if (!path.empty()) ReadFile(path, named, values, errors);
    ReadEnvironment(values);
    return values;
}

}  // namespace Plover
