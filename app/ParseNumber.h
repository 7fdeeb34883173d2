#pragma once

#include <cerrno>
#include <cstdlib>
#include <string>

// Reads a whole decimal integer in [lo, hi]; false for empty text, trailing characters, overflow or out of
// range.
inline bool ParseWhole(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}
