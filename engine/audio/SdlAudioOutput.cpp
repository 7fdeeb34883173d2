// SDL2's audio device as the mixer's output: mono float at the mixer's rate (SDL converts to
// what the device takes), the mixer running in SDL's callback thread.
#ifndef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <memory>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SpscRing.h"

namespace engine {

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// libasound prints its own errors to stderr while SDL looks for a sound card; on a machine with
// none that is a screenful on every start. They go nowhere: the one log line says what matters.
// The library stays loaded, so that SDL's later load of it shares the handler.
void QuietAlsa() {
    static const bool done = [] {
        if (void* lib = dlopen("libasound.so.2", RTLD_LAZY)) {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler")))
                set(&IgnoreAlsaError);
        }
        return true;
    }();
    (void)done;
}

class SdlAudioOutput final : public AudioOutput {
  public:
    ~SdlAudioOutput() override { Stop(); }

    bool Start(Mixer& mixer, std::string& error) override {
        QuietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        initialised_ = true;
        mixer_ = &mixer;
        SDL_AudioSpec want{};
        want.freq = mixer.sampleRate();
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;  // about 12 ms at 44.1 kHz
        want.callback = &SdlAudioOutput::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            Stop();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Stop() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialised_ = false;
    }

    std::string name() const override { return "SDL2"; }

    // The callback copies what it mixed into a ring; the game thread hands it to the sink.
    bool SetSink(SampleSink* sink) override {
        if (!tap_) tap_ = std::make_unique<SpscRing<float, kTapSamples>>();
        sink_ = sink;
        tapping_.store(sink != nullptr, std::memory_order_release);
        return true;
    }

    void Advance(double) override {
        if (!sink_ || !tap_) return;
        float block[1024];
        int n = 0;
        while (tap_->Pop(block[n]))
            if (++n == 1024) sink_->Write(block, n), n = 0;
        if (n > 0) sink_->Write(block, n);
    }

  private:
    static constexpr size_t kTapSamples = 1 << 17;  // about 3 s at 44.1 kHz

    static void Callback(void* self, Uint8* stream, int bytes) {
        auto* out = static_cast<SdlAudioOutput*>(self);
        auto* samples = reinterpret_cast<float*>(stream);
        const int frames = bytes / static_cast<int>(sizeof(float));
        out->mixer_->Mix(samples, frames);
        if (out->tapping_.load(std::memory_order_acquire))
            for (int i = 0; i < frames; ++i) out->tap_->Push(samples[i]);
    }

    Mixer* mixer_ = nullptr;
    std::unique_ptr<SpscRing<float, kTapSamples>> tap_;
    SampleSink* sink_ = nullptr;
    std::atomic<bool> tapping_{false};
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSdlAudioOutput() {
    return std::make_unique<SdlAudioOutput>();
}

}  // namespace engine
#endif
