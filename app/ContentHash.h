#pragma once
// A fingerprint of the authored content: every file under the asset folder, by its path and a
// 64-bit FNV-1a hash of its bytes. Replays carry it, so that a replay made with other levels,
// templates or shaders is refused and the files that differ can be named.
#include <cstdint>
#include <string>
#include <vector>

struct ContentFile {
    std::string path;  // relative to the asset folder, '/' separated
    uint64_t hash = 0;
};

struct ContentHash {
    uint64_t total = 0;              // over every file's path and hash, in path order
    std::vector<ContentFile> files;  // sorted by path
};

// Hashes every regular file below `root`. False with a message when the folder cannot be read.
bool HashContent(const std::string& root, ContentHash& out, std::string& error);
// The total over a list of files (sorted by path), as HashContent computes it.
uint64_t CombineContentHash(const std::vector<ContentFile>& files);
// "LevelViews/Arena01.json changed, Templates/New.json added, …" (at most `limit` names).
std::string DescribeContentDifference(const std::vector<ContentFile>& recorded,
                                      const std::vector<ContentFile>& now, size_t limit = 8);
std::string HashToHex(uint64_t hash);
bool HexToHash(const std::string& text, uint64_t& out);
