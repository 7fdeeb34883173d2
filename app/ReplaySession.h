#pragma once
// Recording and playing back replays in a running game. Recording: a system at the end of the
// event phase copies the frame's pointer events (as screen fractions), pauses and window sizes,
// and the app hands over each frame's time step and wall clock. Playback: the same system
// drops live input and feeds the recorded events instead, and the app runs each frame with
// the recorded time step and wall clock, so the game plays out as it did.
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/ReplayFile.h"

namespace engine {
class EngineContext;
}

class ReplaySession {
  public:
    ~ReplaySession();

    // --replay FILE: reads and checks the file and takes over the options that shaped the
    // recorded game (seed, size, autoplay, levels, level). Null with a message on a bad file.
    static std::unique_ptr<ReplaySession> OpenPlayback(Options& options, std::string& error);
    // --record FILE: the header is written once the engine runs (Start).
    static std::unique_ptr<ReplaySession> OpenRecording(const Options& options, std::string& error);

    bool playing() const { return playing_; }
    // Installs the event system; a recording writes its header (the actual seed and screen).
    bool Start(engine::EngineContext& ctx, uint64_t seed, bool autoplay, std::string& error);
    // Playback: the next frame's time step and wall clock; false after the last frame.
    bool NextFrame(float& deltaTime, double& realtime);
    // Playback: the time step of the k-th frame after the last one played; false past the end.
    bool PeekDeltaTime(int k, float& deltaTime) const;
    // Recording: writes the frame that has just run.
    void EndFrame(float deltaTime, double realtime);
    // Writes the end of a recording.
    bool Finish(std::string& error);
    int framesDone() const { return frame_; }
    int frameCount() const { return static_cast<int>(replay_.frames.size()); }

  private:
    class EventSystem;
    bool playing_ = false;
    Options options_;
    std::string path_;
    Replay replay_;
    int frame_ = 0;
    ReplayWriter writer_;
    EventSystem* system_ = nullptr;  // owned by the engine context
};
