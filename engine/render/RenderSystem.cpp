#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Gl.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GraphicsState.h"
#include "engine/render/RenderTexture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

void RenderSystem::Render() {
    if (!gl::HasContext()) return;
    drawCalls_ = 0;
    camerasLastFrame_ = 0;
    // The render system is made with the device, so there is always a screen target.
    GlDevice& dev = Ctx().device();
    CollectCameras();
    // A frame that draws nothing onto the screen leaves it alone: clearing it would cost a
    // full-screen pass for an image nobody sees. Nor is it cleared when the first camera to draw
    // onto it clears all of it (colour and depth) anyway.
    if (screenDraw_ && !FirstScreenCameraClearsIt()) {
        glBindFramebuffer(GL_FRAMEBUFFER, dev.screenFramebuffer());
        glViewport(0, 0, dev.screenWidth(), dev.screenHeight());
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClearDepthf(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (auto* c : cameras_) RenderCamera(*c);
    RenderTexture::SetActive(nullptr);
    ++frames_;
}

void RenderSystem::EndFrame() {
    Ctx().device().Present();
}

bool RenderSystem::SaveScreenshot(const std::string& pngPath, const Rect* region) {
    GlDevice* dev = Ctx().hasGraphicsDevice() ? &Ctx().device() : nullptr;
    if (!dev || !gl::HasContext()) {
        Ctx().log.Error("[RenderSystem] no screen to save to " + pngPath);
        return false;
    }
    int x = 0, y = 0, w = dev->screenWidth(), h = dev->screenHeight();
    unsigned fbo = dev->screenFramebuffer();
    if (region) {
        int x1 = std::min(w, static_cast<int>(std::ceil(region->xMax())));
        int y1 = std::min(h, static_cast<int>(std::ceil(region->yMax())));
        x = std::max(0, static_cast<int>(std::floor(region->x)));
        y = std::max(0, static_cast<int>(std::floor(region->y)));
        w = x1 - x;
        h = y1 - y;
        if (w <= 0 || h <= 0) {
            Ctx().log.Error("[RenderSystem] the screenshot region lies off the screen: " + pngPath);
            return false;
        }
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    RenderTexture::Bind(RenderTexture::active());
    // The image is opaque whatever alpha the scene left.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    stbi_flip_vertically_on_write(1);
    int ok = stbi_write_png(pngPath.c_str(), w, h, 4, pixels.data(), w * 4);
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        Ctx().log.Error("[RenderSystem] cannot write the screenshot " + pngPath);
        return false;
    }
    return true;
}

}  // namespace engine
