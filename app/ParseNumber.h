#pragma once

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

// Reads a whole decimal integer in [lo, hi] written in digits alone, with a '-' before a negative
// one; false for empty text, spaces, a '+', "-0", trailing characters, overflow or out of range.
inline bool ParseWhole(const std::string& s, long long lo, long long hi, long long& out) {
    const size_t digits = !s.empty() && s[0] == '-' ? 1 : 0;
    if (s.size() <= digits) return false;
    for (size_t i = digits; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi || (digits && v == 0)) return false;
    out = v;
    return true;
}
