/*
 * Turns data files into JSON documents and sends each fault it finds through one logging path.
 * Read resolves a resource path to a file, loads its bytes and hands them to Parse, which fills a
 * DataError from the reader's problem. Report builds or takes such an error, and both end in Log,
 * which picks the context's log or stderr. ReadColor logs nothing and returns its reason instead,
 * so its caller can add the file and pointer, the latter put together with Child.
 */
#include "game/rules/DataFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/EngineContext.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/Resources.h"

namespace DataFile {

namespace {

// Into the current context's log; with no context (a tool reading the tables), onto stderr.
void Log(const engine::DataError& e) {
    // Asking first matters because the tables are also read where no context is current.
    if (engine::EngineContext::HasCurrent())
        engine::Ctx().log.Error(e.ToString());
    else
        std::fprintf(stderr, "%s\n", e.ToString().c_str());
}

}  // namespace

void Report(const std::string& fileName, const std::string& pointer, const std::string& message) {
    engine::DataError e;
    e.file = fileName;
    e.pointer = pointer;
    e.message = message;
    Log(e);
}

void Report(const engine::DataError& error) {
    Log(error);
}

bool Parse(const std::string& text, const std::string& fileName, nlohmann::json& out) {
    engine::JsonProblem problem;
    if (engine::ParseJson(text, out, problem)) return true;
    engine::DataError e;
    e.file = fileName;
    e.pointer = problem.pointer;
    e.line = problem.line;
    e.column = problem.column;
    e.message = problem.message;
    Log(e);
    return false;
}

bool Read(engine::Resources& res, const std::string& path, nlohmann::json& out) {
    // Messages carry this resource name; the resolved path appears only in the missing-file
    // message.
    const std::string fileName = path + ".json";
    std::string why;
    const std::string file = res.FilePath(path, "json", &why);
    if (file.empty()) {
        Report(fileName, "", "bad resource path: " + why);
        return false;
    }
    // Binary mode passes the bytes on without newline translation. An empty file yields an empty
    // text, which is left to Parse.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Report(fileName, "", "missing file '" + file + "'");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), fileName, out);
}

bool ReadColor(const nlohmann::json& value, engine::Color& out, std::string& why) {
    // The upper bound of 4 also keeps the loop below inside c.
    if (!value.is_array() || value.size() < 3 || value.size() > 4) {
        why = "a colour is written as [r, g, b] or [r, g, b, a]";
        return false;
    }
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) {
            why = "a colour's channels are numbers from 0 to 1";
            return false;
        }
        const double v = value[i].get<double>();
        // Written as a negated range so that NaN fails too. The test runs on the double, because
        // 1.00000001 would round to 1 as a float and pass.
        if (!(v >= 0 && v <= 1)) {
            why = "a colour's channels are numbers from 0 to 1, not " + value[i].dump();
            return false;
        }
        c[i] = static_cast<float>(v);
    }
    // Assigned only once every channel has passed, so a failed call leaves out untouched. [1, 0.5,
    // 0] gives alpha 1 from the initial value of c.
    out = engine::Color(c[0], c[1], c[2], c[3]);
    return true;
}

std::string Child(const std::string& pointer, const std::string& key) {
    // Escaping keeps a '/' inside a key from reading as another level.
    return pointer + "/" + engine::JsonPointerEscape(key);
}

std::string Child(const std::string& pointer, size_t index) {
    return pointer + "/" + std::to_string(index);
}

}  // namespace DataFile
