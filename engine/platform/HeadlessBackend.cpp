// The headless backend: the process-wide EGL surfaceless context, a screen target of the given
// size, no window. Pointer input is scripted by pushing into PointerQueue; sound goes to a
// recording output that keeps what was mixed.
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingOutput.h"
#include "engine/platform/Backend.h"
#include "engine/platform/HeadlessGl.h"
#include "engine/render/FramesInFlight.h"
#include "engine/render/GlDevice.h"

namespace engine {

namespace {
// The driver may still be drawing the previous frame while the game runs the next one, so the
// two overlap as they would on a GPU.
constexpr int kFramesAhead = 1;

class HeadlessBackend final : public Backend {
  public:
    HeadlessBackend(int w, int h) : w_(w), h_(h), start_(std::chrono::steady_clock::now()) {}

    bool Install(EngineContext& ctx) override {
        std::string error;
        if (!MakeHeadlessGlCurrent(&error)) {
            ctx.log.Error("[Headless] no GL device: " + error);
            return false;
        }
        ctx.screen.windowWidth = w_;
        ctx.screen.windowHeight = h_;
        ctx.screen.SetResolution(w_, h_, false);
        // Nothing swaps a headless frame, so the end of a frame waits for the driver instead.
        if (!ctx.hasGraphicsDevice()) {
            auto queue = std::make_shared<FramesInFlight>(kFramesAhead);
            ctx.CreateGraphicsDevice("headless", [queue](GlDevice&) { queue->EndFrame(); });
        }
        ctx.audio().SetOutput(std::make_unique<RecordingOutput>(), ctx.log);
        return true;
    }
    bool quitRequested() const override { return quit_; }
    void RequestQuit() override { quit_ = true; }
    double wallClockSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    bool isHeadless() const override { return true; }

  private:
    int w_, h_;
    bool quit_ = false;
    std::chrono::steady_clock::time_point start_;
};
}  // namespace

std::unique_ptr<Backend> Backend::CreateHeadless(int w, int h) {
    std::string error;
    if (!MakeHeadlessGlCurrent(&error)) {
        std::fprintf(stderr, "[Headless] no GL device: %s\n", error.c_str());
        return nullptr;
    }
    return std::make_unique<HeadlessBackend>(w < 1 ? 1 : w, h < 1 ? 1 : h);
}

}  // namespace engine
