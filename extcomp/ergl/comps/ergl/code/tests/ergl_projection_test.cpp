/*
 * Compares the projection matrix, point projection and depth clipping with fixed-point results
 * worked out by hand, including the truncated last bits. A bitmap builds its matrix from size,
 * near plane and field of view, and projecting then scales by near / z around the origin. The clip
 * functions take no range argument: they use the one last stored by eRGL_SetDepthRange, so a test
 * has to set it before clipping. Changing the order of multiplications or the rounding in the
 * tested code will show up here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_projection.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_test_bitmap.h"

namespace {

// Whole number to 16.16; the product fits an int32_t only for -32768 to 32767.
constexpr int32_t F(int32_t v)
{
    return v * eRGL_ONE;
}

// The origin defaults to half the size, and the scale on each axis is that half size times the
// reciprocal of tan(fov / 2) * near.
TEST(ErglProjection, DefaultsOfA100By50Bitmap)
{
    TestBitmap bitmap(100, 50);
    EXPECT_EQ(bitmap.nearZ, F(2));
    EXPECT_EQ(bitmap.farZ, F(5000));
    EXPECT_EQ(bitmap.fieldOfView, F(90));
    EXPECT_EQ(bitmap.aspect, F(1));
    EXPECT_EQ(bitmap.origin.x, F(50));
    EXPECT_EQ(bitmap.origin.y, F(25));
    EXPECT_EQ(eRGL_TanHalf(F(90)), 65462);
    EXPECT_EQ(eRGL_TanHalf(F(75)), 50237);
    // 50.0 * reciprocal(fixmul(65462, 2.0)) = 50.0 * 32805: about 25.03.
    EXPECT_EQ(bitmap.projection.m[0][0], 1640250);
    // The same reciprocal with half the height: 25 * 32805.
    EXPECT_EQ(bitmap.projection.m[1][1], 820125);
    // One over near: 1 / 2.0.
    EXPECT_EQ(bitmap.projection.m[2][2], 32768);
    EXPECT_EQ(bitmap.projection.m[0][1], 0);
    EXPECT_EQ(bitmap.projection.m[2][0], 0);

    TestBitmap empty(0, 10); // no size: no projection
    EXPECT_EQ(empty.projection.m[2][2], 0);
}

// The scale is near / z, so 2 / 20 gives 6553 after truncation. The last case then has x = 50 + 10
// * 25.03 * 0.1, about 75.03 pixels, and y = 25 - 5 * 12.51 * 0.1, about 18.74. A refused point
// still sets the scale, to 1.0 in front of near and to 0 beyond far, which lets a caller tell the
// two apart.
TEST(ErglProjection, ProjectPoint)
{
    TestBitmap bitmap(100, 50);
    struct Case {
        eRGL_Vec3 v;
        bool visible;
        int32_t scale;
        eRGL_Vec2 out;
    } cases[] = {
        {{0, 0, F(1)}, false, F(1), {}},            // nearer than near
        {{0, 0, F(6000)}, false, 0, {}},            // beyond far
        {{0, 0, F(2)}, true, F(1), {F(50), F(25)}}, // on near: the centre, full scale
        {{F(10), F(-5), F(20)}, true, 6553, {4917050, 1228340}},
    };
    for (const Case& c : cases) {
        eRGL_Vec2 out{-1, -1};
        int32_t scale = -1;
        EXPECT_EQ(eRGL_ProjectPoint(bitmap, c.v, out, &scale), c.visible) << c.v.z;
        EXPECT_EQ(scale, c.scale) << c.v.z;
        // The position of a refused point is not part of the contract tested here.
        if (c.visible) {
            EXPECT_EQ(out.x, c.out.x);
            EXPECT_EQ(out.y, c.out.y);
        }
    }
    eRGL_Vec2 out{};
    // The scale is optional.
    EXPECT_TRUE(eRGL_ProjectPoint(bitmap, {0, 0, F(10)}, out, nullptr));
}

// The near plane of 0.5 is raised to 2.0, and the matrix has to be computed from the raised value.
// The offset is added to the centre: 50 + 3 and 25 - 4.
TEST(ErglProjection, SetProjectionRaisesNearAndUpdatesRenderStates)
{
    TestBitmap bitmap(100, 50);
    eRGL_RenderState states;
    eRGL_RenderState::Initialise(&states);
    bitmap.AttachScreen(nullptr, &states);
    // Set beforehand so that the clearing by SetProjection can be observed.
    states.SetBool(eRGL_RS_GRADIENTS_VALID, 1);

    bitmap.SetProjection(F(1) / 2, {F(2), F(1)}, {F(3), F(-4)}, F(1) / 2, F(1000), F(75));
    EXPECT_EQ(bitmap.nearZ, F(2));
    EXPECT_EQ(bitmap.farZ, F(1000));
    EXPECT_EQ(bitmap.origin.x, F(53));
    EXPECT_EQ(bitmap.origin.y, F(21));
    // r = 2^32 / fixmul(50237, 2.0) = 42747.
    EXPECT_EQ(bitmap.projection.m[0][0], eRGL_FixMul(F(2), eRGL_FixMul(F(50), 42747)));
    // The factor 1/2 is the aspect argument times the vertical scale of 1.0; the horizontal entry
    // above takes its scale of 2.0 without the aspect.
    EXPECT_EQ(bitmap.projection.m[1][1], eRGL_FixMul(F(1) / 2, eRGL_FixMul(F(25), 42747)));
    EXPECT_EQ(states.GetInt(eRGL_RS_PROJECTION_SCALE), bitmap.projection.m[0][0]);
    EXPECT_FALSE(states.GetBool(eRGL_RS_GRADIENTS_VALID));
}

// Takes separate horizontal and vertical fields of view, of which fieldOfView keeps the horizontal
// one. With near at 4.0 the reciprocal for 90 degrees is 16402, and half the width makes 100 *
// 16402 = 1640200.
TEST(ErglProjection, SetViewportResizesAndRebuildsTheMatrix)
{
    TestBitmap bitmap(300, 200);
    bitmap.SetViewport(200, 100, F(4), F(900), F(90), F(60));
    EXPECT_EQ(bitmap.width, 200u);
    EXPECT_EQ(bitmap.height, 100u);
    // The clip rectangle includes its last pixel, hence size minus one.
    EXPECT_EQ(bitmap.clip.x1, 199);
    EXPECT_EQ(bitmap.clip.y1, 99);
    EXPECT_EQ(bitmap.origin.x, F(100));
    EXPECT_EQ(bitmap.origin.y, F(50));
    EXPECT_EQ(bitmap.fieldOfView, F(90));
    EXPECT_EQ(bitmap.projection.m[0][0], 1640200);
    EXPECT_EQ(bitmap.projection.m[1][1], 1420100);
    EXPECT_EQ(bitmap.projection.m[2][2], 16384);
}

// A field of view of 0 has a tangent of 0 and no reciprocal. The x and y scales become 0 while the
// depth entry stays usable, so points remain visible but collapse onto the origin.
TEST(ErglProjection, ZeroFieldOfViewDoesNotDivideByZero)
{
    TestBitmap bitmap(100, 50);
    bitmap.SetProjection(F(1), {F(1), F(1)}, {0, 0}, F(1), F(100), 0);
    EXPECT_EQ(bitmap.projection.m[0][0], 0);
    EXPECT_EQ(bitmap.projection.m[1][1], 0);
    EXPECT_EQ(bitmap.projection.m[2][2], 32768);
    bitmap.SetViewport(100, 50, F(2), F(100), 0, 0);
    EXPECT_EQ(bitmap.projection.m[0][0], 0);
    eRGL_Vec2 out{};
    EXPECT_TRUE(eRGL_ProjectPoint(bitmap, {F(5), F(5), F(10)}, out, nullptr));
    EXPECT_EQ(out.x, F(50));
}

// Source and destination may be the same array. Since z is overwritten with near / z, the original
// depth is lost afterwards.
TEST(ErglProjection, ProjectVerticesInPlace)
{
    TestBitmap bitmap(100, 50);
    std::vector<eRGL_Vec3> v = {{F(10), F(-5), F(20)}, {F(7), F(8), F(1)}, {F(7), F(8), F(6000)}};
    eRGL_ProjectVertices(bitmap.projection, bitmap.origin, bitmap.nearZ, bitmap.farZ, v.data(), v.data(), 3);
    EXPECT_EQ(v[0].x, 4917050);
    EXPECT_EQ(v[0].y, 1228337); // the other order of products than ProjectPoint
    EXPECT_EQ(v[0].z, 6553);    // near / z
    // Outside the range: z = 0, x and y kept.
    EXPECT_EQ(v[1].x, F(7));
    EXPECT_EQ(v[1].z, 0);
    EXPECT_EQ(v[2].y, F(8));
    EXPECT_EQ(v[2].z, 0);
}

// The third argument of eRGL_SetDepthRange moves both planes inwards, here by 6 units to exactly
// 2.0 and 100.0. Results are 0 for outside, 1 for unchanged and 3 for cut. The parameters tell how
// far an end moved towards the other one: from z 1.0 to 10.0 it is 1/9, truncated to 7281, so x
// becomes 9 * 7281 = 65529, while z is set to the plane itself.
TEST(ErglDepthClip, Segments)
{
    eRGL_SetDepthRange(F(2) - 6, F(100) + 6, 6);
    EXPECT_EQ(eRGL_DepthNear(), F(2));
    EXPECT_EQ(eRGL_DepthFar(), F(100));
    struct Case {
        eRGL_Vec3 p, q;
        int32_t result;
        eRGL_Vec3 ep, eq;
        int32_t t0, t1;
    } cases[] = {
        // From z 1.0 to 10.0: p moves onto zNear, q stays.
        {{0, 0, F(1)}, {F(9), F(18), F(10)}, 3, {65529, 131058, F(2)}, {F(9), F(18), F(10)}, 7281, 0},
        // The same segment reversed: q moves.
        {{F(9), F(18), F(10)}, {0, 0, F(1)}, 3, {F(9), F(18), F(10)}, {65529, 131058, F(2)}, 0, 7281},
        // From beyond far: p moves back onto zFar.
        {{0, 0, F(200)}, {F(150), F(-75), F(50)}, 3, {6553500, -3276750, F(100)}, {F(150), F(-75), F(50)}, 43690, 0},
        {{0, 0, F(5)}, {0, 0, F(50)}, 1, {0, 0, F(5)}, {0, 0, F(50)}, 0, 0},
        {{0, 0, F(2)}, {0, 0, F(100)}, 1, {0, 0, F(2)}, {0, 0, F(100)}, 0, 0}, // on the planes: inside
        {{0, 0, F(1)}, {0, 0, F(1)}, 0, {}, {}, 0, 0},
        {{0, 0, F(101)}, {0, 0, F(200)}, 0, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        eRGL_Vec3 p = c.p, q = c.q;
        int32_t t0 = -1, t1 = -1;
        EXPECT_EQ(eRGL_ClipSegmentDepthParams(p, q, t0, t1), c.result) << c.p.z << "->" << c.q.z;
        // The variant without parameters must agree, so it runs on fresh copies of the ends.
        eRGL_Vec3 p2 = c.p, q2 = c.q;
        EXPECT_EQ(eRGL_ClipSegmentDepth(p2, q2), c.result);
        // A segment that lies outside leaves no ends or parameters to rely on.
        if (c.result == 0)
            continue;
        for (const auto& [got, want] :
             {std::pair{p, c.ep}, std::pair{q, c.eq}, std::pair{p2, c.ep}, std::pair{q2, c.eq}}) {
            EXPECT_EQ(got.x, want.x) << c.p.z << "->" << c.q.z;
            EXPECT_EQ(got.y, want.y) << c.p.z << "->" << c.q.z;
            EXPECT_EQ(got.z, want.z) << c.p.z << "->" << c.q.z;
        }
        EXPECT_EQ(t0, c.t0);
        EXPECT_EQ(t1, c.t1);
    }
}

// The count goes in as the number of input vertices and comes back as the number written. The last
// argument tells whether an edge leads from the last vertex back to the first.
TEST(ErglDepthClip, Polygons)
{
    eRGL_SetDepthRange(F(2), F(100), 0);
    eRGL_Vec3 out[8];

    const eRGL_Vec3 beyond[] = {{0, 0, F(150)}, {F(1), 0, F(160)}, {0, F(1), F(170)}};
    uint32_t n = 3;
    EXPECT_EQ(eRGL_ClipPolygonDepth(beyond, out, n, true), 0);
    EXPECT_EQ(n, 0u);

    const eRGL_Vec3 inside[] = {{0, 0, F(10)}, {F(1), 0, F(20)}, {0, F(1), F(30)}};
    n = 3;
    EXPECT_EQ(eRGL_ClipPolygonDepth(inside, out, n, true), 1);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(out[0].z, F(10));
    EXPECT_EQ(out[2].z, F(30));

    // One vertex exactly on zNear counts as outside here: two cuts replace it.
    const eRGL_Vec3 touching[] = {{0, 0, F(2)}, {F(8), 0, F(10)}, {0, F(8), F(10)}};
    n = 3;
    // Segments treat a point on the plane as inside, polygons do not. The output therefore grows
    // by one vertex, and its array must have room for more than the input.
    EXPECT_EQ(eRGL_ClipPolygonDepth(touching, out, n, true), 3);
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(out[0].z, F(2)); // closing edge from the last vertex into the first
    EXPECT_EQ(out[1].z, F(2)); // leaving the first vertex
    EXPECT_EQ(out[2].x, F(8));
    EXPECT_EQ(out[3].y, F(8));

    // An edge crossing both planes: the plane of the previous vertex's side first.
    const eRGL_Vec3 through[] = {{0, 0, F(1)}, {F(198), 0, F(199)}};
    n = 2;
    EXPECT_EQ(eRGL_ClipPolygonDepth(through, out, n, false), 3);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(out[0].x, 65340); // t = 1/198 truncated to 330
    EXPECT_EQ(out[0].z, F(2));  // exactly on the plane despite that rounding
    // The far cut lies halfway, (100 - 1) / 198, which is exact in fixed point.
    EXPECT_EQ(out[1].x, F(99));
    EXPECT_EQ(out[1].z, F(100));

    // Open polyline: no closing edge, the first vertex is taken when inside.
    const eRGL_Vec3 open[] = {{0, 0, F(10)}, {F(1), 0, F(20)}, {F(2), 0, F(200)}};
    n = 3;
    EXPECT_EQ(eRGL_ClipPolygonDepth(open, out, n, false), 3);
    // The last vertex is replaced by its cut with far, so the count stays at 3; a closing edge
    // would have added another cut.
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(out[2].z, F(100));
}

} // namespace
