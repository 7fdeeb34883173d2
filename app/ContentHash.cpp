/*
 * Fingerprints a folder file by file and explains how two such fingerprints differ. HashContent
 * streams each file through Fnv, sorts the results by path and lets CombineContentHash fold them
 * into one total; DescribeContentDifference works on two file lists alone and never touches the
 * disk.
 */
#include "app/ContentHash.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/InputBudget.h"

namespace {

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Takes the running hash, so data fed in pieces gives the same result as in one go. The cast keeps
// bytes from 0x80 up from being sign-extended into the high bits where char is signed.
uint64_t Fnv(uint64_t h, const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= kFnvPrime;
    }
    return h;
}

}  // namespace

std::string HashToHex(uint64_t hash) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

// Accepts just the form HashToHex writes, 16 lowercase digits; `out` is left alone on failure.
bool HexToHash(const std::string& text, uint64_t& out) {
    if (text.size() != 16) return false;
    uint64_t v = 0;
    for (char c : text) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | static_cast<uint64_t>(d);
    }
    out = v;
    return true;
}

// The result depends on the order of the list, so callers must pass it sorted by path.
uint64_t CombineContentHash(const std::vector<ContentFile>& files) {
    uint64_t h = kFnvOffset;
    for (const auto& f : files) {
        h = Fnv(h, f.path.data(), f.path.size() + 1);  // with its terminating zero
        // Hashed as text, so the machine's byte order has no influence.
        std::string hex = HashToHex(f.hash);
        h = Fnv(h, hex.data(), hex.size());
    }
    return h;
}

bool HashContent(const std::string& root, ContentHash& out, std::string& error) {
    namespace fs = std::filesystem;
    out = {};
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        error = "the asset folder " + root + " cannot be read";
        return false;
    }
    std::vector<char> buffer(1 << 16);
    // A failed step ends the loop through `ec`, which is why it is checked again afterwards.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        if (!in) {
            error = "cannot read " + it->path().string();
            return false;
        }
        uint64_t h = kFnvOffset;
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last read is usually short: 100,000 bytes come as 65,536 and then 34,464, and
            // only those counted are hashed.
            h = Fnv(h, buffer.data(), static_cast<size_t>(in.gcount()));
        }
        out.files.push_back({fs::relative(it->path(), root, ec).generic_string(), h});
    }
    if (ec) {
        error = "cannot list the asset folder " + root + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; the total needs a fixed one.
    std::sort(out.files.begin(), out.files.end(), [](auto& a, auto& b) { return a.path < b.path; });
    out.total = CombineContentHash(out.files);
    return true;
}

namespace {
// A recorded path as a message repeats it (a replay's header may name anything).
std::string Shown(const std::string& path) {
    return engine::CutForMessage(path, engine::budget::kEchoPathBytes);
}
}  // namespace

std::string DescribeContentDifference(const std::vector<ContentFile>& recorded,
                                      const std::vector<ContentFile>& now, size_t limit) {
    std::map<std::string, uint64_t> before, after;
    for (auto& f : recorded) before[f.path] = f.hash;
    for (auto& f : now) after[f.path] = f.hash;
    std::vector<std::string> changes;
    for (auto& [path, hash] : before) {
        auto it = after.find(path);
        if (it == after.end())
            changes.push_back(Shown(path) + " removed");
        else if (it->second != hash)
            changes.push_back(Shown(path) + " changed");
    }
    for (auto& [path, hash] : after)
        if (!before.count(path)) changes.push_back(Shown(path) + " added");
    std::string text;
    // Ten changes with a limit of 8 give eight names and " and 2 more"; added files come last, so
    // they are cut first.
    for (size_t i = 0; i < changes.size() && i < limit; ++i) text += (i ? ", " : "") + changes[i];
    if (changes.size() > limit) text += " and " + std::to_string(changes.size() - limit) + " more";
    return text;
}
