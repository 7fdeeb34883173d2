/*
 * Checks the plane type and the vector and triangle helpers against results worked out by hand.
 * Vector results go through ExpectNear, which compares them component by component within a
 * tolerance, looser where square roots add rounding. The inputs include points on the plane,
 * normals of other lengths than one and triangles without area.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/Math/MPlane.h"
#include "kit/Utils/MathUtil.h"

using engine::Vector2;
using engine::Vector3;
using Tessel::Scripts::Math::MPlane;
using Tessel::Scripts::Utils::MathUtil;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MPlaneTest, NormalPointIsOnPointPlusNormal) {
    MPlane p({1, 2, 3}, {0, 2, 0});
    EXPECT_EQ(p.onPoint(), (Vector3{1, 2, 3}));
    EXPECT_EQ(p.normal(), (Vector3{0, 2, 0}));
    EXPECT_EQ(p.normalPoint(), (Vector3{1, 4, 3}));
}

TEST(MathUtilTest, IntersectsTheLineOfSightWithGroundPlanes) {
    Vector3 camera{0, 10, -10};
    Vector3 forward = Vector3{0, -1, 1}.normalized();
    // The view line falls one unit for each unit it moves along z. From height 10 at z = -10 it
    // meets y = 0 at z = 0 and y = 2 after a fall of 8, at z = -2. The plane at y = 12 lies 2
    // units back along the line, at z = -12.
    ExpectNear(MathUtil::CalcIntersectOnPlane(camera, forward, MPlane({0, 0, 0}, {0, 1, 0})), {0, 0, 0},
               1e-4f);
    ExpectNear(MathUtil::CalcIntersectOnPlane(camera, forward, MPlane({0, 2, 0}, {0, 1, 0})), {0, 2, -2},
               1e-4f);
    // The line runs both ways: a plane behind the start is met too.
    ExpectNear(MathUtil::CalcIntersectOnPlane(camera, forward, MPlane({0, 12, 0}, {0, 3, 0})), {0, 12, -12},
               1e-4f);
}

TEST(MathUtilTest, ProjectsOntoTheLineOfAnAxis) {
    // The axis length cancels out: the dot product 6 over the squared length 4 gives 1.5, and 1.5
    // times (2, 0, 0) is (3, 0, 0). Reversing the axis changes nothing either: -20 / 25 times -5
    // is 4.
    ExpectNear(MathUtil::CalcOrthographicProjectionVector({3, 4, 0}, {2, 0, 0}), {3, 0, 0});
    ExpectNear(MathUtil::CalcOrthographicProjectionVector({3, 4, 0}, {0, -5, 0}), {0, 4, 0});
}

TEST(MathUtilTest, VectorToThePlaneFromEitherSideAndOnTheNormalLine) {
    struct Case {
        Vector3 point, onPoint, normal, expected;
    };
    const Case cases[] = {
        {{2, 5, 3}, {0, 1, 0}, {0, 1, 0}, {0, -4, 0}},
        {{2, 5, 3}, {0, 1, 0}, {0, 7, 0}, {0, -4, 0}},  // the normal's length does not matter
        {{2, -3, 3}, {0, 1, 0}, {0, 1, 0}, {0, 4, 0}},  // the other side: along +normal
        {{0, 5, 0}, {0, 1, 0}, {0, 1, 0}, {0, -4, 0}},  // on the normal line: the foot is onPoint
        {{0, -2, 0}, {0, 1, 0}, {0, 1, 0}, {0, 3, 0}},
        {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}},    // onPoint itself
        {{4, 1, -2}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}},   // a point on the plane
        {{1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {-1, -1, 0}},  // a tilted plane
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point << " " << c.normal);
        Vector3 v = MathUtil::CalcOrthogonalToPlaneVector(c.point, MPlane(c.onPoint, c.normal));
        ExpectNear(v, c.expected, 1e-4f);
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
    }
}

TEST(MathUtilTest, TriangleAreaByHeronAndZeroForDegenerateOnes) {
    // Sides 4, 3 and 5 give a half perimeter of 6, and the root of 6·2·3·1 is 6.
    EXPECT_FLOAT_EQ(MathUtil::CalcTriangle2DArea({0, 0}, {4, 0}, {0, 3}), 6);
    EXPECT_NEAR(MathUtil::CalcTriangle2DArea({1, 1}, {3, 1}, {2, 5}), 4, 1e-4f);
    // Collinear corners: rounding may make the product under the root negative.
    for (float t : {0.1f, 0.3f, 0.7f, 1.3f, 3.7f}) {
        // The corners lie on y = 3x and the two shorter sides add up to the longest, so one factor
        // of the product is zero but for rounding. The root of a slightly negative product would
        // be NaN.
        float area = MathUtil::CalcTriangle2DArea({0, 0}, {t, t * 3}, {t * 7, t * 21});
        EXPECT_FALSE(std::isnan(area));
        EXPECT_NEAR(area, 0, 1e-3f);
    }
    EXPECT_EQ(MathUtil::CalcTriangle2DArea({2, 2}, {2, 2}, {2, 2}), 0);
}
