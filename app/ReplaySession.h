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
#include "game/scene/IGameStatus.h"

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
    // Recording: writes the frame that has just run, with the game's state fingerprint when it
    // took a new one in that frame; false with a message when it could not be written.
    bool EndFrame(float deltaTime, double realtime, const StateCheck& state, std::string& error);
    // Playback of a cut-off file (--replay-partial): where it stops, else empty.
    const std::string& cutOff() const { return replay_.cutOff; }
    // Playback, after each frame: compares the game's state fingerprints with the recorded
    // ones. False, with a message naming the frame, at the first frame where the simulation's
    // differ (a fingerprint that differs, or one taken in a frame on one side only). Painted
    // samples that differ (another graphics device rasterises a mark's edge otherwise) are
    // told once in `warning`, naming the first such frame, and playback goes on. A replay
    // recorded without fingerprints is not checked.
    bool CheckState(const StateCheck& state, std::string& error, std::string& warning);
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
    int stateCount_ = 0;                       // the game's fingerprints seen so far
    bool checked_ = false, checking_ = false;  // whether the replay has fingerprints to check
    bool paintDiffered_ = false;
    ReplayWriter writer_;
    EventSystem* system_ = nullptr;  // owned by the engine context
};
