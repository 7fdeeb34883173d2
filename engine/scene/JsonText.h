#pragma once
// The one JSON reader of every data file (scene, templates, level list, materials, settings).
// On top of the plain parser it catches every error kind (a malformed text, a number too large
// for a double, bytes that are not UTF-8), limits the nesting depth, and refuses an object that
// has the same key twice; a problem comes back with its place: line and column where the parser
// knows them, and the JSON pointer of the value. Comments (// and /* */) are allowed.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/InputBudget.h"

namespace engine {

struct JsonProblem {
    std::string pointer;  // JSON pointer of the offending value, "" for the whole text
    int line = 0;         // 1-based; 0 when the parser cannot tell
    int column = 0;
    std::string message;
    std::string key;  // a duplicate key: the key itself (callers that must not echo text check it)
};

struct JsonReadOptions {
    // Arrays and objects nested deeper than this are refused.
    size_t maxDepth = 200;
    // A text with more values than this is refused before they are made.
    size_t maxValues = budget::kJsonValues;
    // Whether messages may quote the text that was read (never for files holding secrets).
    bool quoteText = true;
    // Given, a number too large for a double and a key given twice do not fail the text: the
    // number reads as null, the key keeps its first value, and each is listed here with its
    // place, so that a reader of records can refuse just the one record.
    std::vector<JsonProblem>* overflows = nullptr;
};

// Parses `text` into `out`. Returns false with `problem` filled on any fault.
bool ParseJson(const std::string& text, nlohmann::json& out, JsonProblem& problem,
               const JsonReadOptions& options = {});

// 1-based line and column of the byte at `offset` (0-based) of `text`.
void JsonLineColumn(const std::string& text, size_t offset, int& line, int& column);

// Escapes one key for use in a JSON pointer ("a/b" -> "a~1b").
std::string JsonPointerEscape(const std::string& key);

}  // namespace engine
