#include "engine/render/FramesInFlight.h"

#include "engine/render/Gl.h"

namespace engine {

namespace {
// Long enough for any frame a driver finishes at all; a wait that runs out is counted.
constexpr GLuint64 kWaitNanoseconds = 5'000'000'000ull;
}  // namespace

FramesInFlight::~FramesInFlight() {
    if (!gl::HasContext() || generation_ != gl::ContextGeneration()) return;
    for (void* f : fences_) glDeleteSync(static_cast<GLsync>(f));
}

void FramesInFlight::EndFrame() {
    if (!gl::HasContext()) return;
    // Fences of a context that is no longer current are not this context's to wait for.
    if (generation_ != gl::ContextGeneration()) {
        fences_.clear();
        generation_ = gl::ContextGeneration();
    }
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) fences_.push_back(fence);
    while (static_cast<int>(fences_.size()) > maxAhead_) WaitOldest();
}

void FramesInFlight::WaitOldest() {
    GLsync oldest = static_cast<GLsync>(fences_.front());
    fences_.pop_front();
    const GLenum r = glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNanoseconds);
    if (r != GL_ALREADY_SIGNALED && r != GL_CONDITION_SATISFIED) ++failedWaits_;
    glDeleteSync(oldest);
}

}  // namespace engine
