// The command line: the input is split at NUL bytes into arguments. Whatever they are, parsing
// ends with options inside their ranges or with a message; the same arguments given twice parse
// to the same options (a later value replaces an earlier one, nothing else carries over; only
// --merge's folders gather); and a number is taken only when written in digits alone, its value
// reading back as written.
// fuzz-seeds: fuzz/seeds/options
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "app/ParseNumber.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "options_fuzz: %s\n", what);
        std::abort();
    }
}

bool Parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    std::vector<char*> argv;
    static std::string program = "paint-arena";
    argv.push_back(program.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return ParseOptions(static_cast<int>(args.size() + 1), argv.data(), o, error);
}

// A number as ParseWhole must have read it: digits alone (after one '-'), no "-0"; the value
// written back is the text without its leading zeros.
void CheckNumber(const std::string& s) {
    for (auto [lo, hi] :
         {std::pair<long long, long long>{0, 9007199254740991LL}, {-1, 0x7fffffff}, {64, 8192}}) {
        long long v = 0;
        if (!ParseWhole(s, lo, hi, v)) continue;
        Check(v >= lo && v <= hi, "a number outside its range was taken");
        const bool negative = s[0] == '-';
        std::string digits = s.substr(negative ? 1 : 0);
        Check(!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos,
              "a number with a sign, a space or another character was taken");
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        Check(std::to_string(v) == (negative ? "-" : "") + digits, "a number does not read back as written");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    if (args.size() > 64) return 0;
    for (const std::string& a : args) CheckNumber(a);

    Options o;
    std::string error;
    const bool ok = Parse(args, o, error);
    if (!ok) {
        Check(!error.empty(), "a refused command line has no message");
        return 0;
    }
    Check(error.empty(), "an accepted command line left a message");
    Check(o.width >= 64 && o.width <= 8192 && o.height >= 64 && o.height <= 8192, "size out of range");
    Check(!o.seed || *o.seed <= 9007199254740991ULL, "seed out of range");
    Check(o.levels >= 0 && o.level >= 0 && o.simulate >= 0 && o.jobs >= 0 && o.jobs <= 1024,
          "count out of range");
    Check(o.logLevel == "info" || o.logLevel == "error" || o.logLevel == "none", "unknown log level");
    Check(o.recordFile.empty() || o.replayFile.empty(), "--record and --replay together");
    for (const std::string* file : {&o.recordFile, &o.replayFile, &o.reportDir, &o.screenshotDir})
        Check(file->empty() || (*file)[0] != '-', "an option was taken as a file name");

    std::vector<std::string> twice = args;
    twice.insert(twice.end(), args.begin(), args.end());
    Options again;
    std::string againError;
    Check(Parse(twice, again, againError), "the same arguments given twice are refused");
    // --merge gathers its folders (up to the next option) wherever it stands, so given twice they
    // are listed again; every other option parses the same.
    Check(again.mergeDirs.size() >= o.mergeDirs.size(), "the same arguments given twice lost a folder");
    Options first = o;
    first.mergeDirs.clear();
    again.mergeDirs.clear();
    Check(again == first, "the same arguments given twice parse to other options");
    return 0;
}
