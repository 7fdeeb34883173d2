#pragma once
// Where the mixer's stream goes. A device output pulls blocks from the mixer on its own audio
// thread; the recording output mixes on the game thread, frame by frame, and keeps what it
// mixed; the silent output takes the commands and plays nothing.
#include <memory>
#include <string>

namespace engine {

class Mixer;

// Takes a copy of every block an output mixes, on the game thread (a WAV file of the run).
class SampleSink {
  public:
    virtual ~SampleSink() = default;
    virtual void Write(const float* samples, int frames) = 0;
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Starts pulling from the mixer; false with a reason when there is no device. The mixer
    // outlives the output.
    virtual bool Start(Mixer& mixer, std::string& error) = 0;
    // Stops pulling; after it returns the mixer is no longer touched.
    virtual void Stop() {}
    // Called once per frame on the game thread with the frame's real time step.
    virtual void Advance(double /*seconds*/) {}
    virtual std::string name() const = 0;
    // Sends a copy of the mix to `sink` (null: no more); false when this output cannot.
    virtual bool SetSink(SampleSink* /*sink*/) { return false; }
};

// Plays nothing; used when a machine has no audio device.
class SilentOutput final : public AudioOutput {
  public:
    bool Start(Mixer& mixer, std::string&) override {
        mixer_ = &mixer;
        return true;
    }
    void Advance(double) override;
    std::string name() const override { return "silent"; }

  private:
    Mixer* mixer_ = nullptr;
};

// SDL2's audio device: the mixer runs in SDL's audio callback. Desktop builds only.
std::unique_ptr<AudioOutput> MakeSdlAudioOutput();
// Web Audio, unlocked by the first touch on the page. Web builds only.
std::unique_ptr<AudioOutput> MakeWebAudioOutput();

}  // namespace engine
