/*
 * Streams float samples into a 16-bit WAV file through a memory buffer. Open creates the temporary
 * file and reserves room for the header, Write converts and buffers, and Close flushes, fills in
 * the header and renames. The first failure stays in fault_, which makes later writes do nothing
 * and Close fail.
 */
#include "engine/audio/WavWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

constexpr size_t kHeader = 44;
constexpr size_t kBufferBytes = 1 << 16;
// The largest data chunk a WAV's 32-bit sizes can describe.
constexpr int64_t kMaxFrames = (0xFFFFFFFFll - kHeader) / 2;

// Lowest byte first, as WAV requires: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Header(uint8_t* h, int sampleRate, int64_t frames) {
    const uint32_t data = static_cast<uint32_t>(frames * 2);
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so 44 - 8 = 36 plus the data: 100 frames
    // give 200 data bytes and 236 here.
    Put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 1);  // mono
    Put32(h + 24, static_cast<uint32_t>(sampleRate));
    Put32(h + 28, static_cast<uint32_t>(sampleRate * 2));
    Put16(h + 32, 2);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
}

bool WriteAll(int fd, const uint8_t* p, size_t n, std::string& fault) {
    while (n > 0) {
        // One call may take just part of the bytes, so the loop goes on from where it stopped; an
        // interrupted call is repeated.
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            fault = std::strerror(w < 0 ? errno : ENOSPC);
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

WavWriter::~WavWriter() {
    Abandon();
}

bool WavWriter::Open(const std::string& path, int sampleRate, std::string& error) {
    Abandon();
    static std::atomic<unsigned> counter{0};
    path_ = path;
    sampleRate_ = sampleRate;
    frames_ = 0;
    fault_.clear();
    // Process id and counter keep writers apart, and O_EXCL refuses a name that exists. Staying in
    // the target's folder lets the rename replace it in one step.
    temp_ = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    buffer_.assign(kHeader, 0);  // the header is written again with the sizes at the end
    buffer_.reserve(kBufferBytes);
    return true;
}

void WavWriter::Write(const float* samples, int frames) {
    if (fd_ < 0 || !fault_.empty()) return;
    for (int i = 0; i < frames; ++i) {
        if (frames_ >= kMaxFrames) {
            fault_ = "longer than a WAV file can hold";
            return;
        }
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        // Full scale maps to 32767 and -32767; 0.5 gives 16383.5, which rounds to 16384.
        const auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
        buffer_.push_back(static_cast<uint8_t>(v & 0xFF));
        buffer_.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        ++frames_;
        if (buffer_.size() >= kBufferBytes && !Flush()) return;
    }
}

bool WavWriter::Flush() {
    if (!WriteAll(fd_, buffer_.data(), buffer_.size(), fault_)) return false;
    buffer_.clear();
    return true;
}

bool WavWriter::Close(std::string& error) {
    if (fd_ < 0) {
        error = path_.empty() ? "no WAV file is open" : path_ + ": not open";
        return false;
    }
    uint8_t header[kHeader];
    Header(header, sampleRate_, frames_);
    // Flush is skipped after an earlier fault, so the first cause is the one reported.
    bool ok = fault_.empty() && Flush();
    // Writes at offset 0, over the zeros Open put there; the sizes are known only now.
    if (ok && ::pwrite(fd_, header, kHeader, 0) != static_cast<ssize_t>(kHeader))
        fault_ = std::strerror(errno), ok = false;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (ok && ::fsync(fd_) != 0) fault_ = std::strerror(errno), ok = false;
    // The descriptor is closed even after a failure, but a close error does not replace an earlier
    // fault.
    if (::close(fd_) != 0 && ok) fault_ = std::strerror(errno), ok = false;
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), path_.c_str()) != 0) fault_ = std::strerror(errno), ok = false;
    if (!ok) {
        ::unlink(temp_.c_str());
        error = path_ + ": the sound could not be written (" + fault_ + ")";
        return false;
    }
    // The rename itself is kept once the folder is on disk too.
    std::string dir = std::filesystem::path(path_).parent_path().string();
    if (dir.empty()) dir = ".";
    // Best effort: a failure to sync the folder does not make Close fail.
    if (int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

void WavWriter::Abandon() {
    // Close leaves fd_ at -1, so the destructor does not touch a finished file.
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temp_.c_str());
    fd_ = -1;
}

}  // namespace engine
