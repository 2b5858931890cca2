// Line and point topologies drawn into real bitmaps: the same pixels as the lines and dots
// the test draws itself.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_linerun.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primdraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_projection.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

namespace {

// Each test draws one primitive on screens[0] through DrawPreparedPrimitive and builds the same
// picture on screens[1] with direct DrawLine or DrawDot calls. Compare then wants the two bitmaps
// equal pixel for pixel, and a minimum painted count keeps two blank bitmaps from passing. Both
// screens share size, format, projection and render states, so a setting changed for one must be
// changed for the other.
constexpr int32_t kOne = 0x10000;
constexpr uint32_t kWidth = 64, kHeight = 48;

eRGL_Vec3 V(double x, double y, double z)
{
    return {static_cast<int32_t>(x * 65536), static_cast<int32_t>(y * 65536), static_cast<int32_t>(z * 65536)};
}

class PrimitiveLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(eRGL_GetInstance(), nullptr);
        for (eRGL_Screen*& s : screens) {
            void* none = nullptr;
            s = eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, kWidth, kHeight, 1, &none, false);
            ASSERT_NE(s, nullptr);
            // Also sets the projection scale of the render states.
            s->SetProjection(kOne, {kOne, kOne}, {0, 0}, kOne, 1000 * kOne, 90 * kOne);
            // Both screens stay locked until TearDown, because Pixel reads straight from their
            // memory.
            s->Lock();
            s->Clear(0);
            // The reference calls pass 0xFFE0 as an argument, while the primitive takes its colour
            // from this state; the two must agree.
            s->RenderStates()->SetInt(eRGL_RS_COLOR, 0xFFE0);
        }
    }

    // GoogleTest runs this even after a failed ASSERT in SetUp, so the primitive and either screen
    // may still be null.
    void TearDown() override
    {
        if (primitive != nullptr)
            eRGL_ReleasePrimitive(primitive);
        for (eRGL_Screen* s : screens)
            if (s != nullptr) {
                s->Unlock(0, 0, 0, 0);
                s->Release();
            }
        eRGL_ReleaseInstance();
    }

    // Holds one primitive per test: a second call would overwrite the pointer and TearDown would
    // release only the later one. Only GetElementSize bytes of each vertex are copied, so a 2D
    // format takes the leading x and y and drops z.
    void Make(uint32_t format, std::initializer_list<eRGL_Vec3> vertices)
    {
        primitive = screens[0]->CreatePrimitive(format, static_cast<uint32_t>(vertices.size()));
        auto* data = static_cast<uint8_t*>(primitive->Lock(BT_COORD, eRGL_LOCK_WRITE));
        for (const eRGL_Vec3& v : vertices) {
            std::memcpy(data, &v, primitive->GetElementSize(BT_COORD));
            data += primitive->GetElementSize(BT_COORD);
        }
        primitive->Unlock(BT_COORD);
    }

    void SetBoth(uint32_t index, int32_t value)
    {
        for (eRGL_Screen* s : screens)
            s->RenderStates()->SetInt(index, value);
    }

    // Every pixel equal; answers the number of pixels drawn.
    int Compare()
    {
        // Stops at the first difference instead of reporting up to 64 * 48 = 3072 of them; the -1
        // also fails the caller's EXPECT_GT.
        int painted = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint16_t a = Pixel(screens[0], x, y), b = Pixel(screens[1], x, y);
                EXPECT_EQ(a, b) << x << "," << y;
                if (a != b)
                    return -1;
                painted += a != 0 ? 1 : 0;
            }
        return painted;
    }

    static uint16_t Pixel(eRGL_Screen* s, uint32_t x, uint32_t y)
    {
        // The pitch counts bytes, so the row offset is added before the cast to 16-bit pixels: (3,
        // 2) lies at byte 2 * pitch + 6.
        return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
    }

    eRGL_Screen* screens[2] = {};
    eRGL_Primitive* primitive = nullptr;
};

TEST_F(PrimitiveLines, FlatPolylineWithCapsAndJoins)
{
    Make(eRGL_PRIM_2D, {V(4, 5, 0), V(30, 9, 0), V(40, 40, 0), V(60, 20, 0)});
    SetBoth(eRGL_RS_LINE_WIDTH, 4 * kOne);
    screens[0]->DrawPreparedPrimitive(primitive, eRGL_DRAWPRIM_LINES | eRGL_DRAWPRIM_JOINS | eRGL_DRAWPRIM_CAP_FIRST |
                                                     eRGL_DRAWPRIM_CAP_LAST | eRGL_DRAW_ANTIALIAS);

    const eRGL_Vec2 p[4] = {
        {4 * kOne, 5 * kOne}, {30 * kOne, 9 * kOne}, {40 * kOne, 40 * kOne}, {60 * kOne, 20 * kOne}};
    eRGL_Screen& reference = *screens[1];
    // A join is the end cap of the segment before it, so only the first segment also has a start
    // cap.
    reference.DrawLine(p[0], p[1], 0xFFE0, eRGL_DRAW_ANTIALIAS | eRGL_LINE_CAPSTART | eRGL_LINE_CAPEND, 4 * kOne,
                       4 * kOne);
    reference.DrawLine(p[1], p[2], 0xFFE0, eRGL_DRAW_ANTIALIAS | eRGL_LINE_CAPEND, 4 * kOne, 4 * kOne);
    reference.DrawLine(p[2], p[3], 0xFFE0, eRGL_DRAW_ANTIALIAS | eRGL_LINE_CAPEND, 4 * kOne, 4 * kOne);
    // The segments are about 26, 33 and 28 long; at width 4 that is roughly 350 pixels, well above
    // the bound.
    EXPECT_GT(Compare(), 200);
}

TEST_F(PrimitiveLines, WireframeTrianglesInPerspective)
{
    Make(eRGL_PRIM_3D, {V(-3, -2, 8), V(3, -2, 10), V(0, 3, 9), V(4, 3, 30)});
    // The count is in triangles, so 2 makes room for the six indices copied below.
    primitive->Allocate(BT_INDEX, 2, eRGL_INDEX_TRIANGLES);
    auto* indices = static_cast<uint16_t*>(primitive->GetStream(BT_INDEX, 0));
    const uint16_t list[6] = {0, 1, 2, 1, 3, 2};
    std::memcpy(indices, list, sizeof list);
    SetBoth(eRGL_RS_LINE_WIDTH, kOne);
    screens[0]->DrawPreparedPrimitive(primitive, eRGL_DRAWPRIM_LINES);

    const eRGL_Vec3* v = static_cast<const eRGL_Vec3*>(primitive->GetStream(BT_COORD, 0));
    eRGL_Bitmap& reference = *screens[1]->GetDrawBuffer();
    for (int k = 0; k < 2; ++k) {
        const uint16_t* t = list + 3 * k;
        // The closing edge comes first, as the primitive draws it: 2-0, 0-1, 1-2, then 2-1, 1-3,
        // 3-2. The shared edge is thus drawn once in each direction, and the reference repeats
        // that.
        const int edges[3][2] = {{t[2], t[0]}, {t[0], t[1]}, {t[1], t[2]}};
        for (const auto& e : edges) {
            eRGL_Vec2 from{}, to{};
            ASSERT_TRUE(eRGL_ProjectPoint(reference, v[e[0]], from, nullptr));
            ASSERT_TRUE(eRGL_ProjectPoint(reference, v[e[1]], to, nullptr));
            reference.DrawLine(from, to, 0xFFE0, 0, kOne, kOne);
        }
    }
    EXPECT_GT(Compare(), 40);
}

TEST_F(PrimitiveLines, SpatialDotsShrinkWithDistance)
{
    Make(eRGL_PRIM_3D, {V(-2, 0, 4), V(2, 0, 12)});
    SetBoth(eRGL_RS_DOT_RADIUS, 3 * kOne);
    screens[0]->DrawPreparedPrimitive(primitive, eRGL_DRAWPRIM_POINTS | eRGL_DRAWPRIM_DISTANCE);

    eRGL_Bitmap& reference = *screens[1]->GetDrawBuffer();
    // The factors are multiplied in this order because each fixed-point product loses low bits;
    // another grouping could change a radius slightly. With z at 4 and 12 the first dot's radius
    // is about three times the second's.
    const int32_t scale = eRGL_FixMul(
        eRGL_FixMul(screens[1]->RenderStates()->GetInt(eRGL_RS_PROJECTION_SCALE), reference.projection.m[2][2]),
        3 * kOne);
    // These must repeat the vertices given to Make.
    for (const eRGL_Vec3& v : {V(-2, 0, 4), V(2, 0, 12)}) {
        eRGL_Vec2 at{};
        int32_t nearOverZ = 0;
        ASSERT_TRUE(eRGL_ProjectPoint(reference, v, at, &nearOverZ));
        reference.DrawDot(at.x, at.y, eRGL_FixMul(nearOverZ, scale), 0xFFE0, 0);
    }
    EXPECT_GT(Compare(), 20);
}

} // namespace
