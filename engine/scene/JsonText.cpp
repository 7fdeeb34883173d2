#include "engine/scene/JsonText.h"

#include <deque>
#include <string_view>
#include <vector>

#include "engine/core/InputBudget.h"

namespace engine {

using json = nlohmann::json;

void JsonLineColumn(const std::string& text, size_t offset, int& line, int& column) {
    line = 1, column = 1;
    size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n')
            ++line, column = 1;
        else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)  // count characters, not UTF-8 bytes
            ++column;
    }
}

std::string JsonPointerEscape(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

namespace {

// The parser's message without its "[json.exception...]" tag and its own position, and without
// the text it last read unless quoting is allowed.
std::string CleanMessage(const std::string& what, bool quoteText) {
    std::string m = what;
    if (!m.empty() && m[0] == '[') {
        size_t close = m.find("] ");
        if (close != std::string::npos) m = m.substr(close + 2);
    }
    if (m.rfind("parse error", 0) == 0) {
        size_t colon = m.find(": ");
        if (colon != std::string::npos) m = m.substr(colon + 2);
    }
    if (!quoteText) {
        size_t lastRead = m.find("; last read");
        if (lastRead != std::string::npos) m = m.substr(0, lastRead);
        size_t quote = m.find(" '");
        if (quote != std::string::npos) m = m.substr(0, quote);
    }
    // The text last read may be a whole (long) string.
    return CutForMessage(m, 2 * budget::kEchoBytes);
}

// Builds the document like the library's own DOM builder, and keeps what is needed to name
// the place of a fault: the open containers and, for objects, the key being read.
class Builder : public nlohmann::json_sax<json> {
  public:
    Builder(json& root, const std::string& text, JsonProblem& problem, const JsonReadOptions& options)
        : root_(root), text_(text), problem_(problem), options_(options) {}

    bool null() override { return Value(nullptr); }
    bool boolean(bool v) override { return Value(v); }
    bool number_integer(number_integer_t v) override { return Value(v); }
    bool number_unsigned(number_unsigned_t v) override { return Value(v); }
    bool number_float(number_float_t v, const string_t&) override { return Value(v); }
    bool string(string_t& v) override { return Value(std::move(v)); }
    bool binary(binary_t& v) override { return Value(std::move(v)); }

    bool start_object(std::size_t) override { return Open(json::value_t::object); }
    bool start_array(std::size_t) override { return Open(json::value_t::array); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& k) override {
        Level& top = stack_.back();
        if (top.node->contains(k)) {
            JsonProblem dup;
            top.key = k;
            top.keyed = true;
            dup.pointer = Pointer();
            dup.key = k;
            dup.message = options_.quoteText ? "duplicate key '" + CutForMessage(k) + "'" : "duplicate key";
            if (!options_.overflows) {
                problem_ = dup;
                return false;
            }
            options_.overflows->push_back(dup);
            top.key = k;
            top.keyed = true;
            top.slot = &discarded_.emplace_back();  // the first value stays
            return true;
        }
        top.key = k;
        top.keyed = true;
        top.slot = &(*top.node)[k];
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& ex) override {
        // A number too large for a double is reported after its last character: point at its first.
        size_t at = position > 0 ? position - 1 : 0;
        if (ex.id == 406 && lastToken.size() <= position) {
            at = position - lastToken.size();
            overflowStart = at;
            overflowLength = lastToken.size();
        }
        JsonLineColumn(text_, at, problem_.line, problem_.column);
        problem_.pointer = Pointer();
        if (ex.id == 406)
            problem_.message = options_.quoteText ? "number out of range: " + CleanMessage(ex.what(), true)
                                                  : "number too large";
        else
            problem_.message = "malformed JSON: " + CleanMessage(ex.what(), options_.quoteText);
        return false;
    }

    std::string Pointer() const {
        std::string p;
        for (size_t i = 0; i < stack_.size(); ++i) {
            const Level& l = stack_[i];
            // An open array's last element is the container being read; the innermost one's
            // next element is the value being read.
            bool innermost = i + 1 == stack_.size();
            if (l.node->is_array())
                p += "/" + std::to_string(innermost ? l.node->size() : l.node->size() - 1);
            else if (l.keyed)
                p += "/" + JsonPointerEscape(l.key);
        }
        return p;
    }

    // A number too large for a double: where its text is.
    size_t overflowStart = std::string::npos;
    size_t overflowLength = 0;

  private:
    struct Level {
        json* node;
        std::string key;  // objects: the key of the value being read (or read last)
        bool keyed = false;
        json* slot = nullptr;  // objects: where that value goes
    };

    // Where the next value goes.
    json* Place(json&& v) {
        ++values_;
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Level& top = stack_.back();
        if (top.node->is_array()) {
            top.node->push_back(std::move(v));
            return &top.node->back();
        }
        *top.slot = std::move(v);
        json* placed = top.slot;
        top.slot = nullptr;
        return placed;
    }
    bool Value(json v) {
        if (TooMany()) return false;
        Place(std::move(v));
        return true;
    }
    bool TooMany() {
        if (values_ < options_.maxValues) return false;
        problem_.pointer = Pointer();
        problem_.message = "more than " + std::to_string(options_.maxValues) + " values in one file";
        return true;
    }
    bool Open(json::value_t kind) {
        if (TooMany()) return false;
        if (stack_.size() >= options_.maxDepth) {
            problem_.pointer = Pointer();
            problem_.message = "nested deeper than " + std::to_string(options_.maxDepth) + " levels";
            return false;
        }
        json* node = Place(json(kind));
        stack_.push_back(Level{node, {}, false, nullptr});
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }

    json& root_;
    const std::string& text_;
    JsonProblem& problem_;
    const JsonReadOptions& options_;
    std::vector<Level> stack_;
    size_t values_ = 0;
    std::deque<json> discarded_;  // values of keys given twice (stable addresses while read)
};

}  // namespace

bool ParseJson(const std::string& text, json& out, JsonProblem& problem, const JsonReadOptions& options) {
    // The parser stops at a number too large for a double. With an overflow list, the number's
    // text is overwritten with "null" and blanks (such a number has at least five characters, so
    // every later position stays where it was) and the text is read again, up to a limit.
    constexpr int kMaxOverflows = 64;
    std::string repaired;
    const std::string* src = &text;
    for (int pass = 0;; ++pass) {
        problem = JsonProblem{};
        json doc;
        Builder builder(doc, *src, problem, options);
        bool ok = false;
        try {
            ok = json::sax_parse(*src, &builder, json::input_format_t::json, /*strict=*/true,
                                 /*ignore_comments=*/true);
        } catch (const std::exception& e) {
            // The parser reports through the builder; anything else (memory, say) still names the file.
            problem.message = std::string("cannot be read: ") + CleanMessage(e.what(), options.quoteText);
            ok = false;
        }
        if (ok) {
            out = std::move(doc);
            return true;
        }
        if (problem.message.empty()) problem.message = "malformed JSON";
        bool repairable = options.overflows && pass < kMaxOverflows &&
                          builder.overflowStart != std::string::npos && builder.overflowLength >= 4 &&
                          builder.overflowStart + builder.overflowLength <= src->size();
        if (!repairable) return false;
        options.overflows->push_back(problem);
        if (src != &repaired) repaired = text;
        repaired.replace(builder.overflowStart, builder.overflowLength,
                         "null" + std::string(builder.overflowLength - 4, ' '));
        src = &repaired;
    }
}

}  // namespace engine
