#pragma once
// Reading the game's own data documents (the theme, the string tables): the text goes through
// the engine's JSON reader, and every fault is logged the way every data file's is, with the
// file, the JSON pointer of the value (line and column for malformed text) and what is wrong.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Color.h"

namespace engine {
class Resources;
struct DataError;
}  // namespace engine

namespace DataFile {

// The document at resource path `path` ("Theme" is Theme.json). False, with the fault logged,
// when it is missing or malformed.
bool Read(engine::Resources& res, const std::string& path, nlohmann::json& out);
// The same from a text; `fileName` is used in messages.
bool Parse(const std::string& text, const std::string& fileName, nlohmann::json& out);
// Logs one fault of a file's value at `pointer` (onto stderr when no engine context is current).
void Report(const std::string& fileName, const std::string& pointer, const std::string& message);
void Report(const engine::DataError& error);
// A colour written as [r, g, b] or [r, g, b, a], each 0 to 1 (alpha 1 when left out). False,
// with the reason, for anything else.
bool ReadColor(const nlohmann::json& value, engine::Color& out, std::string& why);
// "/palettes/0" + "Red" -> "/palettes/0/Red".
std::string Child(const std::string& pointer, const std::string& key);
std::string Child(const std::string& pointer, size_t index);

}  // namespace DataFile
