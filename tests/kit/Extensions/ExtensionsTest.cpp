/*
 * Checks small value helpers and a component lookup by comparing results with literals worked out
 * by hand. Only the lookup test needs an engine context and a scene object; the others are pure
 * calls with no shared state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/EngineContext.h"
#include "engine/scene/Scene.h"
#include "kit/Extensions/ColorExtensions.h"
#include "kit/Extensions/SceneObjectExtensions.h"
#include "kit/Extensions/VectorExtensions.h"
#include "kit/Utils/StringUtil.h"

using namespace Tessel::Scripts::Extensions;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {
// The three kinds form one small hierarchy: a SpecialMarker must be found when a Marker is asked
// for, while Other is unrelated and must be missed.
struct Marker : engine::Component {};
struct SpecialMarker : Marker {};
struct Other : engine::Component {};
}  // namespace

TEST(VectorExtensionsTest, EachOperationChangesOnlyItsComponents) {
    const Vector3 v{1, 2, 3};
    // Each row starts from the same (1, 2, 3), so a component that should stay untouched shows up
    // as its old value. For example, Mull by 2, 0, -1 gives (2, 0, -3).
    struct Case {
        Vector3 got, want;
    } cases[] = {
        {VectorExtensions::SetX(v, 9), {9, 2, 3}},
        {VectorExtensions::SetY(v, 9), {1, 9, 3}},
        {VectorExtensions::SetZ(v, 9), {1, 2, 9}},
        {VectorExtensions::AddX(v, 0.5f), {1.5f, 2, 3}},
        {VectorExtensions::AddY(v, -4), {1, -2, 3}},
        {VectorExtensions::AddZ(v, 1), {1, 2, 4}},
        {VectorExtensions::SetXZ(v, {7, 8, 9}), {7, 2, 9}},
        {VectorExtensions::Mull(v, 2, 0, -1), {2, 0, -3}},
        {VectorExtensions::Mull(v, Vector3{4, 5, 6}), {4, 10, 18}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
    EXPECT_EQ(VectorExtensions::AddX(Vector2{1, 2}, 3), (Vector2{4, 2}));
    EXPECT_EQ(VectorExtensions::AddY(Vector2{1, 2}, 3), (Vector2{1, 5}));
}

TEST(ColorExtensionsTest, HueAndOpacityComeFromTheirSources) {
    // The opacity 0.5 stays from the first colour although the second has 1; red, green and blue
    // all come from the second.
    EXPECT_EQ(ColorExtensions::ApplyRGB({0.1f, 0.2f, 0.3f, 0.5f}, {1, 1, 0, 1}), (Color{1, 1, 0, 0.5f}));
    EXPECT_EQ(ColorExtensions::OverrideA({0.1f, 0.2f, 0.3f, 0.5f}, 0.9f), (Color{0.1f, 0.2f, 0.3f, 0.9f}));
}

TEST(SceneObjectExtensionsTest, TryGetComponentFindsDerivedKindsAndClearsOnMiss) {
    engine::EngineContext ctx{1};
    auto* obj = ctx.scene().CreateObject("obj");
    auto* special = obj->AddComponent<SpecialMarker>();

    Marker* found = nullptr;
    EXPECT_TRUE(SceneObjectExtensions::TryGetComponent(*obj, found));
    EXPECT_EQ(found, special);

    // The pointer is never dereferenced. It only has to be non-null, since a null start value
    // would pass even if a miss left the argument alone.
    Other* other = reinterpret_cast<Other*>(obj);  // stale value that must be cleared
    EXPECT_FALSE(SceneObjectExtensions::TryGetComponent(*obj, other));
    EXPECT_EQ(other, nullptr);
}

TEST(StringUtilTest, NoBreakSpaceIsOneU00A0) {
    EXPECT_STREQ(Tessel::Scripts::Utils::StringUtil::NoBreakSpace, "\u00A0");
    // U+00A0 takes two bytes in UTF-8, so a length of 2 means exactly one such character and
    // nothing after it.
    EXPECT_EQ(std::strlen(Tessel::Scripts::Utils::StringUtil::NoBreakSpace), 2u);
}
