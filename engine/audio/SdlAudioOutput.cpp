// SDL2's audio device as the mixer's output: mono float at the mixer's rate (SDL converts to
// what the device takes), the mixer running in SDL's callback thread.
#ifndef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"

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

  private:
    static void Callback(void* self, Uint8* stream, int bytes) {
        auto* out = static_cast<SdlAudioOutput*>(self);
        out->mixer_->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
    }

    Mixer* mixer_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSdlAudioOutput() {
    return std::make_unique<SdlAudioOutput>();
}

}  // namespace engine
#endif
