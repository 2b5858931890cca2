// Primitives: streams by format word, index formats, lock states, resizing, transformation,
// projection into the working buffer and the arc builder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_projection.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_pixel_fixture.h"

namespace {

// One in 16.16 fixed point; Points divides by the same 65536 to get back to pixels.
constexpr int32_t kOne = 0x10000;

// Collects the primitives of a test so that they are released even when a fatal assertion leaves
// the test body early.
class ErglPrimitive : public ErglPixels {
protected:
    void TearDown() override
    {
        // Released before the base teardown, while the state of the base fixture still stands.
        for (eRGL_Primitive* primitive : primitives)
            eRGL_ReleasePrimitive(primitive);
        ErglPixels::TearDown();
    }

    // EXPECT_NE does not stop the test, so a failed creation puts null in the list. That does no
    // harm at teardown, because eRGL_ReleasePrimitive accepts null.
    eRGL_Primitive* Create(uint32_t format, uint32_t count)
    {
        eRGL_Primitive* primitive = screen->CreatePrimitive(format, count);
        EXPECT_NE(primitive, nullptr);
        primitives.push_back(primitive);
        return primitive;
    }

    // For primitives that were not made by Create, such as those of the arc builder. Wrapping the
    // call registers the result before the test asserts on it. A primitive that the test releases
    // itself must stay out of the list, or teardown would release it a second time.
    eRGL_Primitive* Keep(eRGL_Primitive* primitive)
    {
        primitives.push_back(primitive);
        return primitive;
    }

    std::vector<eRGL_Primitive*> primitives;
};

// The position size follows from the low bits and 0x80: 0x01 gives two 32-bit components (8
// bytes), 0x03 three (12), and 0x80 halves them to 16 bits, so 0x83 takes 6. The attribute size is
// not a plain sum over the bits: 0x31 and 0x35 both give 20, while 0x25 and 0x51 give no attribute
// stream at all although 0x05, 0x11 and 0x41 have one.
TEST_F(ErglPrimitive, StreamsFollowTheFormatWord)
{
    struct Case {
        uint32_t format;
        uint32_t positionSize, attributeSize;
        bool normals;
    } cases[] = {
        {0x03, 12, 0, false}, {0x01, 8, 0, false},  {0x81, 4, 0, false}, {0x83, 6, 0, false}, {0x02, 0, 0, false},
        {0x05, 8, 4, false},  {0x41, 8, 4, false},  {0x11, 8, 8, false}, {0x45, 8, 8, false}, {0x15, 8, 12, false},
        {0x31, 8, 20, false}, {0x35, 8, 20, false}, {0x25, 8, 0, false}, {0x51, 8, 0, false}, {0x0B, 12, 0, true},
    };
    for (const Case& c : cases) {
        eRGL_Primitive* p = Create(c.format, 3);
        EXPECT_EQ(p->GetElementSize(BT_COORD), c.positionSize) << std::hex << c.format;
        EXPECT_EQ(p->GetBlockSize(BT_COORD), 3 * c.positionSize) << std::hex << c.format;
        EXPECT_EQ(p->GetElementSize(BT_ATTRIB), c.attributeSize) << std::hex << c.format;
        EXPECT_EQ(p->HasStream(BT_ATTRIB, 0, 0), c.attributeSize != 0) << std::hex << c.format;
        EXPECT_EQ(p->HasStream(BT_NORMAL, 0, 0), c.normals) << std::hex << c.format;
        // The sizes from here on do not depend on the format word. They can be asked before the
        // streams are allocated, and an index element counts as 2 bytes as long as no index kind
        // has been chosen.
        EXPECT_EQ(p->GetElementSize(BT_TRANSFORMED), 12u);
        EXPECT_EQ(p->GetElementSize(BT_INDEX), 2u);
        EXPECT_EQ(p->GetElementSize(BT_INDEXATTRIB), 4u);
        EXPECT_EQ(p->GetElementSize(BT_RESERVED), 12u);
        EXPECT_EQ(p->VertexCount(), 3u);
        EXPECT_EQ(p->Status(), 0u);
        EXPECT_EQ(p->Screen(), screen);
    }
}

// The second argument of GetStream picks a part inside the attribute element, and the result
// points at that part of the first vertex. Offsets depend on which parts come before it: 0x40
// starts at 0 in format 0x41, but at 4 in 0x45, where the 0x04 part takes the first four bytes. A
// part that the format lacks gives null, not the start of the stream.
TEST_F(ErglPrimitive, AttributeParts)
{
    struct Case {
        uint32_t format, part;
        int offset; // -1: none
    } cases[] = {
        {0x05, 0x04, 0}, {0x05, 0x40, -1}, {0x41, 0x40, 0},  {0x41, 0x04, -1}, {0x45, 0x40, 4},
        {0x15, 0x10, 4}, {0x11, 0x10, 0},  {0x35, 0x20, 12}, {0x31, 0x20, 8},  {0x35, 0x80, -1},
    };
    for (const Case& c : cases) {
        eRGL_Primitive* p = Create(c.format, 2);
        auto* start = static_cast<uint8_t*>(p->GetStream(BT_ATTRIB, 0));
        auto* part = static_cast<uint8_t*>(p->GetStream(BT_ATTRIB, c.part));
        if (c.offset < 0)
            EXPECT_EQ(part, nullptr) << std::hex << c.format << " " << c.part;
        else
            EXPECT_EQ(part, start + c.offset) << std::hex << c.format << " " << c.part;
    }
}

TEST_F(ErglPrimitive, IndexFormatsAndTypes)
{
    struct Case {
        uint32_t flags, elementSize, blockSize;
    } cases[] = {
        {eRGL_INDEX_TRIANGLES, 6, 30},
        {eRGL_INDEX_LINES, 4, 20},
        {eRGL_INDEX_STRIP, 2, 14},
        {eRGL_INDEX_FAN, 2, 14},
        {0, 2, 10},
    };
    for (const Case& c : cases) {
        eRGL_Primitive* p = Create(eRGL_PRIM_2D, 4);
        EXPECT_EQ(p->Allocate(BT_INDEX, 5, c.flags), 1u);
        EXPECT_EQ(p->GetCount(BT_INDEX), 5u);
        EXPECT_EQ(p->GetElementSize(BT_INDEX), c.elementSize);
        EXPECT_EQ(p->GetBlockSize(BT_INDEX), c.blockSize);
        // Allocate records the index kind in the status word, which is where HasStream looks it
        // up.
        EXPECT_EQ(p->Status(), c.flags);
        EXPECT_TRUE(p->HasStream(BT_INDEX, 5, c.flags));
        EXPECT_FALSE(p->HasStream(BT_INDEX, 0, eRGL_PRIM_INDEX_ATTRIBUTES)); // the status word is asked
        // The second argument is the least number of elements wanted: five were allocated, so six
        // are refused.
        EXPECT_FALSE(p->HasStream(BT_INDEX, 6, 0));
    }

    eRGL_Primitive* p = Create(eRGL_PRIM_2D, 4);
    EXPECT_EQ(p->Allocate(BT_INDEXATTRIB, 3, 0), 1u);
    // Allocating the index attributes sets their own status bit, the one that was missing in the
    // loop above.
    EXPECT_EQ(p->Status(), eRGL_PRIM_INDEX_ATTRIBUTES);
    EXPECT_EQ(p->Allocate(BT_ATTRIB, 3, 0), 0u); // no attribute stream in this format
    // Its element size is known from the start, but the stream exists only after Allocate.
    EXPECT_FALSE(p->HasStream(BT_RESERVED, 0, 0));
    EXPECT_EQ(p->Allocate(BT_RESERVED, 2, 0), 1u);
    EXPECT_TRUE(p->HasStream(BT_RESERVED, 2, 0));

    ForgetReports();
    // An illegal type is answered with 0, false or null, and the caller goes on running. The
    // reports are compared as whole strings, so the number in brackets is part of what this test
    // fixes.
    EXPECT_EQ(p->Allocate(7, 2, 0), 0u);
    EXPECT_EQ(LastReport(), "ergl_primitive(98) Assert: Illegal type 7");
    EXPECT_FALSE(p->HasStream(9, 0, 0));
    EXPECT_EQ(p->GetCount(7), 0u);
    EXPECT_EQ(p->GetStream(8, 0), nullptr);
    EXPECT_EQ(LastReport(), "ergl_primitive(190) Assert: Illegal type 8");
}

// Follows the status word through locking and unlocking. Unlocking after a write is what marks
// data as changed or valid; allocating a stream or locking it for reading does not.
TEST_F(ErglPrimitive, LocksMoveTheDataState)
{
    eRGL_Primitive* p = Create(eRGL_PRIM_3D, 3);
    EXPECT_EQ(p->GetBlockSize(BT_COORD), 36u);
    EXPECT_FALSE(p->HasStream(BT_ATTRIB, 0, 0));

    p->Lock(BT_COORD, eRGL_LOCK_READ);
    p->Unlock(BT_COORD);
    EXPECT_EQ(p->Status(), 0u); // a read lock changes nothing

    p->Lock(BT_COORD, eRGL_LOCK_WRITE);
    // The comparisons are exact: while locked the word holds nothing but the lock bit, and Unlock
    // replaces that bit with the changed bit.
    EXPECT_EQ(p->Status(), eRGL_PRIM_LOCKED);
    EXPECT_EQ(p->LockCount(), 1);
    p->Unlock(BT_COORD);
    EXPECT_EQ(p->Status(), eRGL_PRIM_CHANGED);
    EXPECT_EQ(p->LockCount(), 0);

    uint32_t stride = 0;
    // GetPositions chooses the stream to draw from. Without valid transformed positions it returns
    // the original ones, and further down the same call returns the transformed ones.
    EXPECT_EQ(p->GetPositions(stride), p->GetStream(BT_COORD, 0));
    EXPECT_EQ(stride, 12u);

    p->Allocate(BT_TRANSFORMED, 3, 0);
    EXPECT_FALSE(p->HasStream(BT_TRANSFORMED, 0, 0)); // allocated, not valid
    // No data is written here; the pair of calls alone makes the stream count as valid.
    p->Lock(BT_TRANSFORMED, eRGL_LOCK_WRITE);
    p->Unlock(BT_TRANSFORMED);
    EXPECT_EQ(p->Status(), eRGL_PRIM_TRANSFORMED_VALID);
    EXPECT_TRUE(p->HasStream(BT_TRANSFORMED, 3, 0));
    EXPECT_EQ(p->GetPositions(stride), p->GetStream(BT_TRANSFORMED, 0));
    EXPECT_EQ(stride, 12u);

    // Destroyed while locked: reported.
    eRGL_Primitive* locked = screen->CreatePrimitive(eRGL_PRIM_2D, 2);
    // Made without Create, since it is released here and must not be released again in TearDown.
    // The outstanding lock is reported but does not prevent the destruction.
    locked->Lock(BT_COORD, eRGL_LOCK_WRITE);
    eRGL_ReleasePrimitive(locked);
    EXPECT_EQ(LastReport(), "ergl_primitive(60) Assert: locked buffer destroyed (lockcount=1)");
    // Null is accepted, which TearDown relies on after a failed creation.
    eRGL_ReleasePrimitive(nullptr);
}

// Shrinking stays inside the existing block, growing past the capacity does not. Callers that grow
// a primitive have to fill in its positions again.
TEST_F(ErglPrimitive, ResizeKeepsOrReplacesTheBlock)
{
    eRGL_Primitive* p = Create(eRGL_PRIM_2D, 3);
    auto* positions = static_cast<eRGL_Vec2*>(p->Lock(BT_COORD, eRGL_LOCK_WRITE));
    positions[0] = {5, 6};
    p->Unlock(BT_COORD);
    // Allocated before resizing, to show further down that this stream grows along with the
    // positions.
    p->Allocate(BT_TRANSFORMED, 3, 0);

    // From 3 to 2 vertices: same address, same contents, and the capacity stays at 3, so the lower
    // count can later be raised again up to that limit.
    EXPECT_EQ(p->Resize(2), 1u);
    EXPECT_EQ(p->GetStream(BT_COORD, 0), positions);
    EXPECT_EQ(positions[0].x, 5);
    EXPECT_EQ(p->VertexCount(), 2u);
    EXPECT_EQ(p->GetCount(BT_COORD), 2u);
    EXPECT_EQ(p->Capacity(), 3u);

    // Makes the transformed stream valid first, otherwise the loss of that state on growing could
    // not be seen.
    p->Lock(BT_TRANSFORMED, eRGL_LOCK_WRITE);
    p->Unlock(BT_TRANSFORMED);
    p->Resize(5);
    EXPECT_EQ(p->Status(), eRGL_PRIM_CHANGED); // transformed positions no longer valid
    EXPECT_EQ(p->Capacity(), 5u);
    EXPECT_EQ(p->GetCount(BT_TRANSFORMED), 5u);
    // Fetched again because the block has been replaced; the pointer in positions must not be read
    // after growing.
    const auto* grown = static_cast<const eRGL_Vec2*>(p->GetStream(BT_COORD, 0));
    EXPECT_EQ(grown[0].x, 0); // the old positions are lost
    EXPECT_EQ(p->GetBlockSize(BT_COORD), 40u);
}

// The matrix rows are multiplied with the vertex as a column, then t is added. For (1, 2, 4) the
// full form gives x = 2*1 + 1*2 + 0*4 + 100 = 104, y = 3*2 + 1*4 + 200 = 210 and z = 1*1 + 4/2 +
// 300 = 303. The diagonal form drops the off-diagonal products, so x = 2*1 + 100 = 102. In 2D the
// missing z counts as 0, which makes y 206 and z 301.
TEST_F(ErglPrimitive, TransformModes)
{
    const eRGL_Mat3 m{{{2 * kOne, kOne, 0}, {0, 3 * kOne, kOne}, {kOne, 0, kOne / 2}}};
    const eRGL_Vec3 t{100 * kOne, 200 * kOne, 300 * kOne};
    struct Case {
        uint32_t format, flags;
        eRGL_Vec3 expected; // of the vertex (1, 2, 4), or (1, 2) in 2D
    } cases[] = {
        {eRGL_PRIM_3D, 0, {104 * kOne, 210 * kOne, 303 * kOne}},
        {eRGL_PRIM_3D, eRGL_TRANSFORM_DIAGONAL, {102 * kOne, 206 * kOne, 302 * kOne}},
        {eRGL_PRIM_3D, eRGL_TRANSFORM_NO_MATRIX, {101 * kOne, 202 * kOne, 304 * kOne}},
        {eRGL_PRIM_2D, 0, {104 * kOne, 206 * kOne, 301 * kOne}},
        {eRGL_PRIM_2D, eRGL_TRANSFORM_DIAGONAL, {102 * kOne, 206 * kOne, 300 * kOne}},
        {eRGL_PRIM_2D, eRGL_TRANSFORM_NO_MATRIX, {0, 0, 300 * kOne}}, // only z is written
        {eRGL_PRIM_3D | eRGL_PRIM_PACKED, 0, {104 * kOne, 210 * kOne, 303 * kOne}},
        {eRGL_PRIM_3D | eRGL_PRIM_PACKED, eRGL_TRANSFORM_NO_MATRIX, {101 * kOne, 202 * kOne, 304 * kOne}},
    };
    for (const Case& c : cases) {
        eRGL_Primitive* p = Create(c.format, 1);
        auto* data = static_cast<uint8_t*>(p->Lock(BT_COORD, eRGL_LOCK_WRITE));
        // Packed positions are whole 16-bit units, not 16.16 values. Transform widens them, so the
        // packed cases expect the same results as their unpacked counterparts.
        if ((c.format & eRGL_PRIM_PACKED) != 0) {
            const int16_t v[3] = {1, 2, 4};
            std::memcpy(data, v, sizeof v);
        } else {
            const int32_t v[3] = {kOne, 2 * kOne, 4 * kOne};
            // The element size limits the copy: 8 bytes in 2D, where copying the whole array would
            // run past the end of the one-vertex block.
            std::memcpy(data, v, p->GetElementSize(BT_COORD));
        }
        p->Unlock(BT_COORD);
        // The transformed stream was not allocated beforehand; Transform provides it.
        p->Transform(m, t, c.flags);
        EXPECT_EQ(p->Status() & eRGL_PRIM_DATA_STATE, eRGL_PRIM_CHANGED | eRGL_PRIM_TRANSFORMED_3D);
        // Fatal, because the stream is dereferenced next.
        ASSERT_TRUE(p->HasStream(BT_TRANSFORMED, 1, 0));
        const auto* out = static_cast<const eRGL_Vec3*>(p->GetStream(BT_TRANSFORMED, 0));
        EXPECT_EQ(out->x, c.expected.x) << std::hex << c.format << " " << c.flags;
        EXPECT_EQ(out->y, c.expected.y) << std::hex << c.format << " " << c.flags;
        EXPECT_EQ(out->z, c.expected.z) << std::hex << c.format << " " << c.flags;
    }
}

// With a null destination the overload taking a primitive writes into the working buffer of that
// primitive and returns it. The vertices come from the source argument, not from the primitive's
// own positions, which stay unwritten here.
TEST_F(ErglPrimitive, ProjectionIntoTheWorkingBuffer)
{
    eRGL_Primitive* p = Create(eRGL_PRIM_3D, 2);
    const eRGL_Vec3 source[2] = {{kOne, -kOne, 4 * kOne}, {0, 0, kOne}};
    eRGL_Vec3* out =
        eRGL_ProjectVertices(*p, screen->projection, screen->origin, screen->nearZ, screen->farZ, source, nullptr, 2);
    ASSERT_NE(out, nullptr);
    // Asking again with the same arguments has to return the same buffer, otherwise later steps
    // would not find the projected vertices.
    EXPECT_EQ(out, p->WorkBuffer(1, 2));
    EXPECT_NE(p->Status() & eRGL_PRIM_PROJECTED, 0u);
    eRGL_Vec3 expected[2] = {};
    // The plain overload with a caller's array serves as the reference.
    eRGL_ProjectVertices(screen->projection, screen->origin, screen->nearZ, screen->farZ, source, expected, 2);
    EXPECT_EQ(out[0].x, expected[0].x);
    EXPECT_EQ(out[0].y, expected[0].y);
    EXPECT_EQ(out[0].z, expected[0].z);
    // A z of 0 marks a vertex outside the depth range; its x and y are not checked.
    EXPECT_EQ(out[1].z, 0); // nearer than near
}

// Arcs, in pixels.
struct Point {
    double x, y;
};

// Reads the stream as pairs of 32-bit values, so it suits unpacked 2D primitives only, the format
// in which the arc builder delivers.
std::vector<Point> Points(eRGL_Primitive* p)
{
    std::vector<Point> points;
    const auto* v = static_cast<const eRGL_Vec2*>(p->GetStream(BT_COORD, 0));
    for (uint32_t i = 0; i < p->VertexCount(); ++i)
        points.push_back({v[i].x / 65536.0, v[i].y / 65536.0});
    return points;
}

// Four segments need five points. They run from the right over the top, the left and the bottom,
// in a box of 100 by 50 with its centre at (50, 25). The last point ends about 0.29 pixels above
// the first, and the builder leaves that gap instead of repeating the first point.
TEST_F(ErglPrimitive, CircleOfFourSegmentsDoesNotClose)
{
    eRGL_ArcBuilder builder;
    eRGL_Primitive* p =
        Keep(eRGL_BuildArcPrimitive(builder, screen, 0, 0, 100 * kOne, 50 * kOne, 0, 4, 0, 360 * kOne, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Format(), eRGL_PRIM_2D);
    // The builder fills the positions under a write lock and has released it by the time it
    // returns.
    EXPECT_EQ(p->Status(), eRGL_PRIM_CHANGED);
    EXPECT_EQ(p->LockCount(), 0);
    const Point expected[] = {
        {99.9992, 25.0}, {50.3448, 0.0004}, {0.0008, 24.9809}, {50.2678, 49.9996}, {99.9977, 24.7128},
    };
    const std::vector<Point> points = Points(p);
    ASSERT_EQ(points.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // The expected values are written with four decimals, so the tolerance lies just above
        // half a unit of the last one.
        EXPECT_NEAR(points[i].x, expected[i].x, 0.00006) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 0.00006) << i;
    }
    EXPECT_EQ(builder.count, 5u);
    EXPECT_EQ(builder.lastIndex, 4u);
    // Entry i of the table is the sine of i * 401, here 10 * 401 = 4010.
    EXPECT_EQ(eRGL_ArcSineTable()[10], eRGL_FixSin(4010));
}

// A pie adds the centre before and after the arc: two segments have three arc points, which makes
// five. A chord repeats its first point at the end: three segments have four arc points, again
// five.
TEST_F(ErglPrimitive, PieChordAndRotation)
{
    eRGL_ArcBuilder builder;
    const int32_t r = 20 * kOne;
    eRGL_Primitive* pie = Keep(eRGL_BuildArcPrimitive(builder, screen, 0, 0, 2 * r, 2 * r, eRGL_ARC_PIE, 2, 90 * kOne,
                                                      0, 0)); // start and end in either order
    ASSERT_NE(pie, nullptr);
    std::vector<Point> points = Points(pie);
    ASSERT_EQ(points.size(), 5u);
    // Centre points are exact because they do not pass through the sine table; arc points need a
    // tolerance.
    EXPECT_DOUBLE_EQ(points[0].x, 20.0);
    EXPECT_DOUBLE_EQ(points[0].y, 20.0);
    EXPECT_NEAR(points[1].x, 40.0, 0.01); // angle 0: right of the centre
    EXPECT_NEAR(points[1].y, 20.0, 0.01);
    // The table's quarter is 256 steps of 401, a little short of pi / 2.
    EXPECT_NEAR(points[2].x, 20.0 + 20.0 * std::cos(0.785), 0.25);
    EXPECT_NEAR(points[3].x, 20.0, 0.25); // 90 degrees: above (y grows downwards)
    EXPECT_NEAR(points[3].y, 0.0, 0.25);
    EXPECT_DOUBLE_EQ(points[4].x, 20.0);
    EXPECT_DOUBLE_EQ(points[4].y, 20.0);

    eRGL_Primitive* chord =
        Keep(eRGL_BuildArcPrimitive(builder, screen, 0, 0, 2 * r, 2 * r, eRGL_ARC_CHORD, 3, 0, 90 * kOne, 0));
    points = Points(chord);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_DOUBLE_EQ(points[4].x, points[0].x);
    EXPECT_DOUBLE_EQ(points[4].y, points[0].y);

    // A full turn is never closed through the centre or the first point.
    eRGL_Primitive* full =
        Keep(eRGL_BuildArcPrimitive(builder, screen, 0, 0, 2 * r, 2 * r, eRGL_ARC_PIE, 8, 0, 360 * kOne, 0));
    // Eight segments give nine points, with nothing added although the pie flag is set.
    EXPECT_EQ(full->VertexCount(), 9u);

    // Turned by 90 degrees, the point at angle 0 lies below the centre.
    eRGL_Primitive* turned =
        Keep(eRGL_BuildArcPrimitive(builder, screen, 0, 0, 2 * r, r, 0, 2, 0, 90 * kOne, 90 * kOne));
    points = Points(turned);
    // The rotation turns the finished ellipse, not the start angle. The box is 40 by 20 with its
    // centre at (20, 10), and the half width of 20 now points down, so the point lands at y = 30,
    // below the box. A shifted start angle would have stayed within the half height of 10.
    EXPECT_NEAR(points[0].x, 20.0, 0.25);
    EXPECT_NEAR(points[0].y, 10.0 + 20.0, 0.25);
}

TEST_F(ErglPrimitive, ArcWithoutSegmentsIsRefused)
{
    eRGL_ArcBuilder builder;
    ForgetReports();
    EXPECT_EQ(eRGL_BuildArcPrimitive(builder, screen, 0, 0, kOne, kOne, 0, 0, 0, 360 * kOne, 0), nullptr);
    EXPECT_EQ(LastReport(), "ergl_primitive(250) illegal arc segment count 0");
    // A pie has segments + 3 vertices: 65533 would make 65536, one more than the limit of 65535,
    // while 65532 below just fits.
    EXPECT_EQ(eRGL_BuildArcPrimitive(builder, screen, 0, 0, kOne, kOne, eRGL_ARC_PIE, 65533, 0, 90 * kOne, 0), nullptr);
    EXPECT_EQ(eRGL_BuildArcPrimitive(builder, nullptr, 0, 0, kOne, kOne, 0, 4, 0, 360 * kOne, 0), nullptr);
    eRGL_Primitive* largest =
        Keep(eRGL_BuildArcPrimitive(builder, screen, 0, 0, kOne, kOne, eRGL_ARC_PIE, 65532, 0, 90 * kOne, 0));
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->VertexCount(), 65535u);
}

} // namespace
