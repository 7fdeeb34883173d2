#include "engine/core/InputBudget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::string DescribeBytes(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

namespace {

// `size` is empty when the file is a pipe or a device, whose size shows only as it is read.
std::string TooLarge(const std::string& size, size_t budget) {
    return (size.empty() ? std::string("holds more than ") : "is " + size + ", larger than ") + "the " +
           DescribeBytes(budget) + " a file of its kind may be";
}

// A file descriptor closed on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool ReadFileBounded(const std::string& path, size_t budget, std::string& out, std::string& why,
                     const std::function<bool(std::string_view head)>& plausible) {
    out.clear();
    // Opened without waiting, so that a FIFO with no writer reads as empty instead of hanging
    // here; the reads themselves wait as usual.
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (f.fd < 0) return why = std::string("cannot be opened: ") + std::strerror(errno), false;
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return why = std::string("cannot be read: ") + std::strerror(errno), false;
    if (S_ISDIR(st.st_mode)) return why = "is a folder, not a file", false;
    const bool regular = S_ISREG(st.st_mode);
    if (regular && static_cast<unsigned long long>(st.st_size) > budget)
        return why = TooLarge(std::to_string(st.st_size) + " bytes", budget), false;
    // A regular file is read at its size (it may still grow while it is read); a pipe or a
    // device in pieces, never past the budget.
    out.reserve(regular ? static_cast<size_t>(st.st_size) : 0);
    bool headSeen = !plausible;
    char buf[64 * 1024];
    while (true) {
        const size_t want = headSeen ? sizeof buf : 256 - std::min<size_t>(out.size(), 256);
        ssize_t n = ::read(f.fd, buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return why = std::string("cannot be read: ") + std::strerror(errno), false;
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > budget)
            return out.clear(), why = TooLarge("", budget), false;
        out.append(buf, static_cast<size_t>(n));
        if (!headSeen && out.size() >= 256) {
            headSeen = true;
            if (!plausible(out)) return true;
        }
    }
    return true;
}

std::string CutForMessage(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t cut = limit;
    // Back to the first byte of a UTF-8 sequence, so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes in all)";
}

}  // namespace engine
