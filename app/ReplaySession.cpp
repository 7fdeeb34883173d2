/*
 * Records a running game's input and timing frame by frame, or feeds a recorded run back in their
 * place. Start attaches an engine system that works in the event phase: it gathers events while
 * recording and injects them in playback. While recording, EndFrame takes what was gathered and
 * writes it as one frame. In playback NextFrame must come before the event phase, because it moves
 * the frame counter that both the event feeding and CheckState use to find the current frame.
 */
#include "app/ReplaySession.h"

#include <cerrno>
#include <cstring>

#include "engine/core/EngineContext.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/PointerQueue.h"
#include "engine/scene/Resources.h"

namespace {

ReplayEvent::Kind ToKind(engine::PointerInput::Type t) {
    using T = engine::PointerInput::Type;
    using K = ReplayEvent::Kind;
    switch (t) {
        case T::Down:
            return K::Down;
        case T::Move:
            return K::Move;
        case T::Up:
            return K::Up;
        default:
            return K::Cancel;
    }
}

engine::PointerInput::Type ToType(ReplayEvent::Kind k) {
    using T = engine::PointerInput::Type;
    using K = ReplayEvent::Kind;
    switch (k) {
        case K::Down:
            return T::Down;
        case K::Move:
            return T::Move;
        case K::Up:
            return T::Up;
        // Pause, Resume and Window would also land here, but PollEvents handles those kinds
        // itself, so what it passes on is a pointer event.
        default:
            return T::Cancel;
    }
}

// Recording and playback both hash from this one root, so the header's content and the present
// content are compared like for like.
bool HashAssets(ContentHash& out, std::string& error) {
    return HashContent(engine::Resources::DefaultAssetRoot(), out, error);
}

}  // namespace

// Attached after the backend's event reader, so it runs after it in the event phase: everything
// the UI will dispatch this frame is then in the pointer queue.
class ReplaySession::EventSystem final : public engine::EngineSystem {
  public:
    explicit EventSystem(ReplaySession& s) : s_(s) {
        // The handler may outlive this system inside the context's own teardown.
        engine::Ctx().appEvents().SubscribePause([this, alive = alive_](bool paused) {
            // The handler holds its own copy of the shared flag, so it can test it after the
            // system is gone; the test must come first, since feeding_ is read through the system.
            // feeding_ keeps a pause that playback itself announces from being gathered as a new
            // one.
            if (!*alive || feeding_) return;
            pending_.push_back({paused ? ReplayEvent::Kind::Pause : ReplayEvent::Kind::Resume, 0, 0, 0});
        });
    }
    ~EventSystem() override { *alive_ = false; }
    void PollEvents() override {
        engine::EngineContext& ctx = engine::Ctx();
        auto& queue = ctx.input();
        const double w = ctx.screen.width, h = ctx.screen.height;
        if (s_.playing_) {
            queue.Drain();  // live input has no say in a replay
            pending_.clear();
            // frame_ counts the frames handed out, so the running frame is at frame_ - 1. Before
            // the first NextFrame it is 0 and nothing is fed.
            if (s_.frame_ < 1 || s_.frame_ > static_cast<int>(s_.replay_.frames.size())) return;
            for (const ReplayEvent& e : s_.replay_.frames[s_.frame_ - 1].events) {
                switch (e.kind) {
                    case ReplayEvent::Kind::Pause:
                    case ReplayEvent::Kind::Resume:
                        feeding_ = true;
                        engine::Ctx().appEvents().NotifyPause(e.kind == ReplayEvent::Kind::Pause);
                        feeding_ = false;
                        break;
                    case ReplayEvent::Kind::Window:
                        ctx.screen.SetWindowSize(static_cast<int>(e.x), static_cast<int>(e.y));
                        break;
                    // The screen size is read afresh here instead of using w and h, so that a
                    // Window event earlier in this frame's list is taken into account.
                    default: {
                        // The product in double rounds back to the recorded float position.
                        engine::Vector2 p(static_cast<float>(e.x * ctx.screen.width),
                                          static_cast<float>(e.y * ctx.screen.height));
                        queue.Push({ToType(e.kind), e.pointerId, p});
                    }
                }
            }
            return;
        }
        // The first poll only notes the size, as the header already holds the starting one. If 540
        // by 960 later becomes 960 by 540, one Window event with x 960 and y 540 is added, ahead
        // of this poll's pointer events.
        if (ctx.screen.windowWidth != windowW_ || ctx.screen.windowHeight != windowH_) {
            windowW_ = ctx.screen.windowWidth;
            windowH_ = ctx.screen.windowHeight;
            if (started_)
                pending_.push_back({ReplayEvent::Kind::Window, 0, double(windowW_), double(windowH_)});
        }
        started_ = true;
        auto events = queue.Drain();
        for (const auto& e : events) {
            // On a screen 540 wide, x = 270 is stored as 0.5. A screen with no size gives 0
            // instead of a division by zero.
            pending_.push_back({ToKind(e.type), e.pointerId, w > 0 ? e.position.x / w : 0.0,
                                h > 0 ? e.position.y / h : 0.0});
            // Draining emptied the queue, so each event is put back in its order for the UI to
            // dispatch.
            queue.Push(e);
        }
    }

    std::vector<ReplayEvent> TakeEvents() {
        std::vector<ReplayEvent> out;
        // The swap leaves pending_ empty, so an event that arrives after this belongs to the next
        // frame written.
        out.swap(pending_);
        return out;
    }

  private:
    // The system refers to the session without owning it, so the session has to live for as long
    // as events are polled.
    ReplaySession& s_;
    std::vector<ReplayEvent> pending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool feeding_ = false;
    bool started_ = false;
    int windowW_ = 0, windowH_ = 0;
};

ReplaySession::~ReplaySession() {
    std::string ignored;
    Finish(ignored);
}

std::unique_ptr<ReplaySession> ReplaySession::OpenPlayback(Options& options, std::string& error) {
    auto s = std::unique_ptr<ReplaySession>(new ReplaySession());
    s->playing_ = true;
    s->path_ = options.replayFile;
    if (!ReadReplay(options.replayFile, s->replay_, error, options.replayPartial)) return nullptr;
    ContentHash now;
    if (!HashAssets(now, error)) return nullptr;
    if (!CheckReplayContent(s->replay_, now, options.replayFile, error)) return nullptr;
    const ReplayHeader& h = s->replay_.header;
    // The options are changed only after the file has been read and its content matched, so a
    // failed open leaves the caller's options as they were.
    options.seed = h.seed;
    options.width = h.width;
    options.height = h.height;
    options.fullscreen = false;
    options.autoplay = h.autoplay;
    options.levels = h.levels;
    options.level = h.level;
    s->options_ = options;
    return s;
}

std::unique_ptr<ReplaySession> ReplaySession::OpenRecording(const Options& options, std::string& error) {
    auto s = std::unique_ptr<ReplaySession>(new ReplaySession());
    s->path_ = options.recordFile;
    s->options_ = options;
    // Fail before the game starts rather than after it has been played.
    std::FILE* probe = std::fopen(options.recordFile.c_str(), "a");
    // Append mode creates a missing file but leaves the contents of an existing one alone.
    if (!probe) {
        error = "cannot write the replay " + options.recordFile + ": " + std::strerror(errno);
        return nullptr;
    }
    std::fclose(probe);
    return s;
}

bool ReplaySession::Start(engine::EngineContext& ctx, uint64_t seed, bool autoplay, std::string& error) {
    engine::EngineContext* before = engine::EngineContext::HasCurrent() ? &engine::Ctx() : nullptr;
    // The system's constructor subscribes through engine::Ctx(), so ctx has to be current while it
    // is built; the context that was current before is put back afterwards.
    ctx.MakeCurrent();
    system_ = &ctx.Attach(std::make_unique<EventSystem>(*this));
    if (before) before->MakeCurrent();
    if (playing_) return true;
    ReplayHeader h;
    h.game = PA_VERSION;
    h.seed = seed;
    h.width = ctx.screen.windowWidth;
    h.height = ctx.screen.windowHeight;
    h.autoplay = autoplay;
    h.levels = options_.levels;
    h.level = options_.level;
    if (!HashAssets(h.content, error)) return false;
    return writer_.Open(path_, h, error);
}

bool ReplaySession::NextFrame(float& deltaTime, double& realtime) {
    // With three frames this succeeds at frame_ 0, 1 and 2 and fails at 3. After a success frame_
    // is the running frame's number, counted from 1.
    if (!playing_ || frame_ >= static_cast<int>(replay_.frames.size())) return false;
    const ReplayFrame& f = replay_.frames[frame_++];
    deltaTime = f.deltaTime;
    realtime = f.realtime;
    return true;
}

bool ReplaySession::PeekDeltaTime(int k, float& deltaTime) const {
    // k = 0 is the frame NextFrame would hand out next: with frame_ at 5 it reads index 5, the
    // sixth frame. A negative k wraps to a wrong index here, but is refused before the index is
    // used.
    const size_t i = static_cast<size_t>(frame_) + static_cast<size_t>(k);
    if (!playing_ || k < 0 || i >= replay_.frames.size()) return false;
    deltaTime = replay_.frames[i].deltaTime;
    return true;
}

bool ReplaySession::EndFrame(float deltaTime, double realtime, const StateCheck& state, std::string& error) {
    if (playing_ || !system_) return true;
    ReplayFrame f;
    f.deltaTime = deltaTime;
    f.realtime = realtime;
    f.events = system_->TakeEvents();
    // A changed count means the game took a new fingerprint since the last frame; otherwise the
    // frame is written without one.
    if (state.count != stateCount_) {
        stateCount_ = state.count;
        f.hasStateHash = true;
        f.stateHash = state.hash;
        f.paintHash = state.paintHash;
    }
    if (!writer_.WriteFrame(f, error)) return false;
    ++frame_;
    return true;
}

bool ReplaySession::CheckState(const StateCheck& state, std::string& error, std::string& warning) {
    if (!playing_ || frame_ < 1 || frame_ > frameCount()) return true;
    // Whether the replay has any fingerprints is looked up once and kept, not searched for again
    // each frame.
    if (!checked_) {
        checked_ = true;
        checking_ = replay_.hasStateHashes();
    }
    if (!checking_) return true;
    const bool taken = state.count != stateCount_;
    stateCount_ = state.count;
    const ReplayFrame& recorded = replay_.frames[static_cast<size_t>(frame_ - 1)];
    // The sides agree when neither took a fingerprint, or both did with equal state hashes. If the
    // recording has one at frame 120 and the game took none, this fails and the error below is
    // built. The paint hash can only lead to the warning.
    if (taken == recorded.hasStateHash && (!taken || state.hash == recorded.stateHash)) {
        if (taken && state.paintHash != recorded.paintHash && !paintDiffered_) {
            paintDiffered_ = true;
            warning = path_ + ": the painted ground differs from the recording from frame " +
                      std::to_string(frame_) + " (paint hash " + HashToHex(state.paintHash) + ", recorded " +
                      HashToHex(recorded.paintHash) +
                      ") while the balls and values agree: this graphics device draws the marks' edges "
                      "otherwise, and a share may differ by a sample; playback goes on";
        }
        return true;
    }
    const std::string now = taken ? "state hash " + HashToHex(state.hash) : "no state hash";
    const std::string then =
        recorded.hasStateHash ? "recorded " + HashToHex(recorded.stateHash) : "none recorded";
    // This only reports the mismatch; ending playback is up to the caller, on the false result.
    error = path_ + ": the game left the recording at frame " + std::to_string(frame_) + " of " +
            std::to_string(frameCount()) + " (" + now + ", " + then + "); playback stopped there";
    return false;
}

bool ReplaySession::Finish(std::string& error) {
    return writer_.Close(error);
}
