#pragma once
// Writes a mono stream as a 16-bit PCM WAV file, for listening to and measuring a run's mix.
// The file is written under a temporary name beside the target and renamed over it only when it
// is complete, so an interrupted run never leaves half a file in the target's place.
//
//   WavWriter wav;
//   if (!wav.Open("run.wav", 44100, error)) ...
//   output.SetSink(&wav);           // every mixed block is appended
//   ...
//   if (!wav.Close(error)) ...      // false when any write failed
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

class WavWriter final : public SampleSink {
  public:
    WavWriter() = default;
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, int sampleRate, std::string& error);
    void Write(const float* samples, int frames) override;
    // Finishes the file and puts it in place; false with the first fault of any write.
    bool Close(std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    int64_t framesWritten() const { return frames_; }

  private:
    bool Flush();
    void Abandon();

    std::string path_, temp_;
    int fd_ = -1;
    int sampleRate_ = 44100;
    int64_t frames_ = 0;
    std::vector<uint8_t> buffer_;
    std::string fault_;
};

}  // namespace engine
