// Web Audio as the mixer's output, through what Emscripten ships (EM_JS, no downloads): an
// AudioContext at the mixer's rate with a ScriptProcessor node whose callback, on the page's main
// thread between frames, asks the mixer for a block. Browsers keep a new AudioContext suspended
// until the user touches the page: the first touch, click or key resumes it. The page can read
// Module.audioState() ("none", "suspended", "running"), Module.audioFramesMixed() and
// Module.audioVoicesStarted().
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <array>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"

namespace engine {

namespace {

constexpr int kBlock = 1024;  // frames per callback: about 23 ms at 44.1 kHz
Mixer* g_mixer = nullptr;
std::array<float, kBlock * 2> g_buffer{};  // room for a block read at a higher rate

}  // namespace

}  // namespace engine

// Called from the ScriptProcessor's callback: mixes `frames` into the shared buffer.
extern "C" EMSCRIPTEN_KEEPALIVE float* pa_web_audio_mix(int frames) {
    using namespace engine;
    if (frames > static_cast<int>(g_buffer.size())) frames = static_cast<int>(g_buffer.size());
    if (g_mixer)
        g_mixer->Mix(g_buffer.data(), frames);
    else
        g_buffer.fill(0.0f);
    return g_buffer.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE double pa_web_audio_voices_started() {
    return engine::g_mixer ? static_cast<double>(engine::g_mixer->voicesStarted()) : 0.0;
}

// 0 when the browser has no Web Audio; otherwise 1, with the context made and the unlock
// listeners in place.
// clang-format off
EM_JS(int, pa_web_audio_start, (int sampleRate, int block), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var ctx;
    try {
        ctx = new AC({sampleRate: sampleRate});
    } catch (e) {
        try { ctx = new AC(); } catch (e2) { return 0; }
    }
    var node = ctx.createScriptProcessor(block, 0, 1);
    var mixed = 0;
    // The mixer runs at its own rate; a context that would not take it gets a linear resampling.
    var ratio = sampleRate / ctx.sampleRate;
    node.onaudioprocess = function(ev) {
        var out = ev.outputBuffer.getChannelData(0);
        var n = out.length;
        var need = Math.min(Math.ceil(n * ratio) + 1, block * 2);
        var ptr = _pa_web_audio_mix(need) >> 2;
        var src = HEAPF32;
        if (ratio === 1) {
            for (var i = 0; i < n; ++i) out[i] = src[ptr + i];
        } else {
            for (var i = 0; i < n; ++i) {
                var p = i * ratio, k = p | 0, f = p - k;
                out[i] = src[ptr + k] * (1 - f) + src[ptr + k + 1] * f;
            }
        }
        mixed += need;
    };
    node.connect(ctx.destination);
    var events = ['touchstart', 'touchend', 'mousedown', 'pointerdown', 'keydown'];
    function unlock() {
        if (ctx.state !== 'running') ctx.resume();
        if (ctx.state === 'running')
            events.forEach(function(t) { document.removeEventListener(t, unlock, true); });
    }
    events.forEach(function(t) { document.addEventListener(t, unlock, true); });
    ctx.onstatechange = function() {
        if (ctx.state === 'running')
            events.forEach(function(t) { document.removeEventListener(t, unlock, true); });
    };
    Module.audioState = function() { return ctx.state; };
    Module.audioFramesMixed = function() { return mixed; };
    Module.audioVoicesStarted = function() { return _pa_web_audio_voices_started(); };
    Module.audioContext = ctx;
    Module.audioNode = node;
    return 1;
});
// clang-format on

// clang-format off
EM_JS(int, pa_web_audio_running, (), {
    return Module.audioContext && Module.audioContext.state === 'running' ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, pa_web_audio_stop, (), {
    if (Module.audioNode) Module.audioNode.disconnect();
    if (Module.audioContext) Module.audioContext.close();
    Module.audioNode = null;
    Module.audioContext = null;
    Module.audioState = function() { return 'none'; };
});
// clang-format on

namespace engine {

namespace {

class WebAudioOutput final : public AudioOutput {
  public:
    ~WebAudioOutput() override { Stop(); }
    bool Start(Mixer& mixer, std::string& error) override {
        g_mixer = &mixer;
        if (!pa_web_audio_start(mixer.sampleRate(), kBlock)) {
            g_mixer = nullptr;
            error = "this browser has no Web Audio";
            return false;
        }
        started_ = true;
        return true;
    }
    void Stop() override {
        if (started_) pa_web_audio_stop();
        started_ = false;
        g_mixer = nullptr;
    }
    // Until the first touch the context is suspended and nothing takes the commands: drop them,
    // so that the first touch does not let out every sound asked for before it.
    void Advance(double) override {
        if (started_ && g_mixer && !pa_web_audio_running()) g_mixer->DiscardCommands();
    }
    std::string name() const override { return "Web Audio"; }

  private:
    bool started_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeWebAudioOutput() {
    return std::make_unique<WebAudioOutput>();
}

}  // namespace engine
#endif
