#pragma once
// Whole files as text, for tests that check what was stored byte for byte.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace support {

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Put(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace support
