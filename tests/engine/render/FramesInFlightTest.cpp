// The bound on frames the driver may still be drawing: a frame's work is done at most maxAhead
// frames after it ended, and no fence is kept beyond that. Each frame fills a large target
// several times over, so a software rasteriser left to itself would still be drawing it.
#include <memory>

#include "GlFixture.h"
#include "engine/render/FramesInFlight.h"
#include "engine/render/Gl.h"

using namespace engine;

namespace {

class FramesInFlightTest : public GlFixture {
  protected:
    std::shared_ptr<RenderTexture> target =
        std::make_shared<RenderTexture>(2048, 2048, 24, RenderTextureFormat::ARGBHalf);

    void DrawHeavyFrame() {
        for (int i = 0; i < 4; ++i) target->Clear(Color(i * 0.25f, 0, 0, 1));
    }
    // A fence after the frame's work, to see when the driver has finished it.
    static GLsync Probe() { return glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0); }
    static bool Done(GLsync probe) {
        GLint status = 0;
        glGetSynciv(probe, GL_SYNC_STATUS, 1, nullptr, &status);
        return status == GL_SIGNALED;
    }
};

}  // namespace

TEST_F(FramesInFlightTest, AFrameIsDrawnAtMostMaxAheadFramesAfterItEnded) {
    for (int maxAhead : {0, 1, 2}) {
        FramesInFlight queue{maxAhead};
        std::vector<GLsync> probes;
        for (int frame = 0; frame < 6; ++frame) {
            DrawHeavyFrame();
            probes.push_back(Probe());
            queue.EndFrame();
            EXPECT_LE(queue.pending(), maxAhead) << "maxAhead " << maxAhead << ", frame " << frame;
            // Every frame that ended maxAhead or more frames ago is drawn.
            for (int done = 0; done + maxAhead <= frame; ++done)
                EXPECT_TRUE(Done(probes[done])) << "maxAhead " << maxAhead << ": frame " << done
                                                << " still drawing after frame " << frame;
        }
        EXPECT_EQ(queue.failedWaits(), 0);
        glFinish();
        for (GLsync p : probes) glDeleteSync(p);
    }
}

// The headless device ends each frame this way: the game never runs more than one frame ahead
// of the driver, however much a frame draws.
TEST_F(FramesInFlightTest, HeadlessFramesRunAtMostOneFrameAheadOfTheDriver) {
    std::vector<GLsync> probes;
    for (int frame = 0; frame < 4; ++frame) {
        DrawHeavyFrame();
        probes.push_back(Probe());
        loop.RunFrame(1.0f / 60.0f);
        if (frame >= 1) {
            EXPECT_TRUE(Done(probes[frame - 1])) << "frame " << frame - 1;
        }
    }
    glFinish();
    for (GLsync p : probes) glDeleteSync(p);
}
