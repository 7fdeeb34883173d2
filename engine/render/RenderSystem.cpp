#include "engine/render/RenderSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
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

namespace {

// Writes `bytes` to a new file beside `path` and renames it over `path`: a picture is there
// whole or not at all. False with the reason.
bool WritePicture(const std::string& path, const std::string& bytes, std::string& why) {
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return why = std::strerror(errno), false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const int writeErrno = errno;
    const bool written = done == bytes.size();
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
        why = std::strerror(written ? errno : writeErrno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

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
    // Encoded in memory and written here: the library's own file writer does not check its writes.
    std::string png;
    stbi_flip_vertically_on_write(1);
    int ok = stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<char*>(data), size);
        },
        &png, w, h, 4, pixels.data(), w * 4);
    stbi_flip_vertically_on_write(0);
    std::string why = ok ? "" : "the picture could not be encoded";
    if (ok && !WritePicture(pngPath, png, why)) ok = 0;
    if (!ok) {
        Ctx().log.Error("[RenderSystem] cannot write the screenshot " + pngPath + ": " + why);
        return false;
    }
    return true;
}

}  // namespace engine
