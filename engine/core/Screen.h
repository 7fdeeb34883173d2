#pragma once
// The drawable screen. width and height are the current render resolution in pixels; the
// window (or the headless surface) may be larger and the backend scales the image up to it.
// Pointer positions are given in resolution pixels with the origin at the bottom left.

namespace engine {

struct Screen {
    int width = 540;  // current resolution
    int height = 960;
    int windowWidth = 540;  // size of the window or headless surface
    int windowHeight = 960;
    bool fullScreen = false;
    int resolutionVersion = 0;  // bumped on every change so renderers can resize their targets

    // The resolution's share of the window, per axis.
    float renderScaleX() const { return windowWidth > 0 ? float(width) / windowWidth : 1.0f; }
    float renderScaleY() const { return windowHeight > 0 ? float(height) / windowHeight : 1.0f; }

    void SetResolution(int w, int h, bool full) {
        Resize(w, h, full);
        shareX_ = renderScaleX();
        shareY_ = renderScaleY();
    }
    // The backend reports a new window size; the resolution keeps its share of the window, the
    // share last set (not one worked out again from a rounded size, which would shrink the
    // picture by a pixel at every turn of the screen).
    void SetWindowSize(int w, int h) {
        windowWidth = w;
        windowHeight = h;
        Resize(static_cast<int>(w * shareX_), static_cast<int>(h * shareY_), fullScreen);
    }

  private:
    void Resize(int w, int h, bool full) {
        if (w < 1) w = 1;
        if (h < 1) h = 1;
        width = w;
        height = h;
        fullScreen = full;
        ++resolutionVersion;
    }
    float shareX_ = 1, shareY_ = 1;
};

}  // namespace engine
