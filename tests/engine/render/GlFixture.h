/*
 * Base class for tests that draw: each test gets its own context and frame loop, with helpers to
 * read a texture back and to compare colours within a tolerance.
 */
#pragma once
// A fresh engine context on the process-wide headless GL device.
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "support/HeadlessDevice.h"

class GlFixture : public ::testing::Test {
  protected:
    // Declared before loop, which is built from it and must be destroyed first.
    engine::EngineContext ctx{7};
    engine::FrameLoop loop{ctx};

    void SetUp() override {
        ctx.log.SetMuted(true);
        // A failed assertion here makes GoogleTest skip the test body.
        ASSERT_TRUE(support::InstallHeadlessBackend(ctx)) << "headless GL device unavailable";
    }

    // All texels of rt as 8-bit colours, read through Texture2D::ReadPixels.
    static std::vector<engine::Color> ReadBack(engine::RenderTexture& rt) {
        engine::RenderTexture* before = engine::RenderTexture::active();
        engine::RenderTexture::SetActive(&rt);
        engine::Texture2D t(rt.width(), rt.height());
        t.ReadPixels(engine::Rect(0, 0, float(rt.width()), float(rt.height())), 0, 0);
        engine::RenderTexture::SetActive(before);
        return t.GetPixels();
    }
    // The default tolerance allows one 8-bit step of rounding per channel.
    static bool Near(engine::Color a, engine::Color b, float tol = 1.5f / 255) {
        return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
               std::fabs(a.a - b.a) <= tol;
    }
};
