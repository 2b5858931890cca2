// Primitive drawing: topologies, per-element colours, caps and widths, 2D and 3D vertex
// sources, culling, depth clipping, distance scaling, the pattern phase and the reports. A
// bitmap that records the calls stands in for the rasterisers.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_primdraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_projection.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_pixel_fixture.h"

namespace {

// Primitives built by the fixture are drawn into a RecordingBitmap, which turns each line, dot and
// strided polygon call into an entry of its calls list; the tests then check kinds, points, flags,
// colours and widths without looking at pixels. The bitmap is attached to the fixture screen's
// render states, so what a test sets through States() governs the drawing and stays set until it
// is changed back. The list only grows, so a test clears it before a draw whose calls it counts
// from zero. The last test alone draws through the real screen and counts pixels.
constexpr int32_t kOne = 0x10000;
// The cap and pattern bits as numbers, compared with the whole flags word of a recorded line, so
// an extra bit fails a test as surely as a missing one.
constexpr uint32_t kCapStart = 0x1;
constexpr uint32_t kCapEnd = 0x2;
constexpr uint32_t kPattern = 0x8000000;

class RecordingBitmap : public eRGL_Bitmap {
public:
    // Points are copied out of the caller's buffer, which may be reused for the next element.
    // Lines and dots record a stride of 0 and a z of 0, and dots leave w1 at 0.
    struct Call {
        char kind; // P polygon, L line, D dot
        std::vector<eRGL_Vec3> points;
        uint32_t stride, flags, colour;
        int32_t w0, w1; // line widths, dot radius in w0
    };

    RecordingBitmap(eRGL_Screen* owner, uint32_t w, uint32_t h) : eRGL_Bitmap(w, h, true)
    {
        // Shares the screen's own render states rather than a copy, so States() and the drawing
        // code see the same values.
        AttachScreen(owner, owner->RenderStates());
    }

    // The empty overrides leave no entry in calls. That includes the plain DrawPolygon: a polygon
    // sent there would look like one never drawn.
    void* Lock() override { return nullptr; }
    void Unlock(int32_t, int32_t, int32_t, int32_t) override {}
    void Clear(uint32_t) override {}
    void FillRect(int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t) override {}
    void DrawPolygon(eRGL_Vec2*, uint32_t, uint32_t, uint32_t) override {}
    void DrawLine(const eRGL_Vec2& from, const eRGL_Vec2& to, uint32_t colour, uint32_t flags, int32_t w0,
                  int32_t w1) override
    {
        calls.push_back({'L', {{from.x, from.y, 0}, {to.x, to.y, 0}}, 0, flags, colour, w0, w1});
    }
    void DrawDot(int32_t x, int32_t y, int32_t radius, uint32_t colour, uint32_t flags) override
    {
        calls.push_back({'D', {{x, y, 0}}, 0, flags, colour, radius, 0});
    }
    void DrawPolygonStrided(void* points, uint32_t count, uint32_t stride, uint32_t flags, uint32_t colour) override
    {
        Call call{'P', {}, stride, flags, colour, 0, 0};
        const auto* p = static_cast<const uint8_t*>(points);
        for (uint32_t i = 0; i < count; ++i, p += stride) {
            eRGL_Vec3 v{};
            // A stride of 8 holds only x and y, and z keeps the 0 it was initialised with; from 12
            // bytes on, z is read too.
            std::memcpy(&v, p, stride >= 12 ? 12 : 8);
            call.points.push_back(v);
        }
        calls.push_back(call);
    }

    std::vector<Call> calls;
};

// Vertex i of the flat tests lies at (10 i + 1, 3 i + 2).
eRGL_Vec2 Flat(uint32_t i)
{
    return {static_cast<int32_t>(10 * i + 1) << 16, static_cast<int32_t>(3 * i + 2) << 16};
}

// "P012 L01 D3": the calls by kind and vertex numbers.
std::string Describe(const std::vector<RecordingBitmap::Call>& calls)
{
    std::string text;
    for (const auto& call : calls) {
        if (!text.empty())
            text += ' ';
        text += call.kind;
        // Undoes Flat: vertex 2 has x = 21, and (21 - 1) / 10 gives the digit 2. This works only
        // for untransformed Flat vertices numbered 0 to 9.
        for (const eRGL_Vec3& v : call.points)
            text += static_cast<char>('0' + ((v.x >> 16) - 1) / 10);
    }
    return text;
}

class ErglPrimDraw : public ErglPixels {
protected:
    // The base fixture goes first, since the bitmap's constructor needs the screen. The colour
    // 0x77 appears in none of the per-element colours below, so finding it in a call proves that
    // render state 0 was used.
    void SetUp() override
    {
        ErglPixels::SetUp();
        target = new RecordingBitmap(screen, 64, 48);
        States().SetInt(eRGL_RS_COLOR, 0x77);
    }

    // The primitives and the bitmap go before the base fixture, because they were made from its
    // screen.
    void TearDown() override
    {
        for (eRGL_Primitive* primitive : primitives)
            eRGL_ReleasePrimitive(primitive);
        delete target;
        ErglPixels::TearDown();
    }

    eRGL_RenderState& States() { return *screen->RenderStates(); }

    // The fixture keeps the primitive and releases it in TearDown, so callers never do. Vertices
    // are placed by element size, but only x and y are written.
    eRGL_Primitive* FlatPrimitive(uint32_t count, uint32_t format = eRGL_PRIM_2D)
    {
        eRGL_Primitive* p = screen->CreatePrimitive(format, count);
        primitives.push_back(p);
        auto* data = static_cast<uint8_t*>(p->Lock(BT_COORD, eRGL_LOCK_WRITE));
        for (uint32_t i = 0; i < count; ++i) {
            const eRGL_Vec2 v = Flat(i);
            std::memcpy(data + i * p->GetElementSize(BT_COORD), &v, sizeof v);
        }
        p->Unlock(BT_COORD);
        return p;
    }

    // Copies a full 12-byte vertex whatever the format, so the format must have elements at least
    // that large; a plain 2D one would be overrun. The fixture releases the result.
    eRGL_Primitive* SpatialPrimitive(std::initializer_list<eRGL_Vec3> vertices, uint32_t format = eRGL_PRIM_3D)
    {
        eRGL_Primitive* p = screen->CreatePrimitive(format, static_cast<uint32_t>(vertices.size()));
        primitives.push_back(p);
        auto* data = static_cast<uint8_t*>(p->Lock(BT_COORD, eRGL_LOCK_WRITE));
        for (const eRGL_Vec3& v : vertices) {
            std::memcpy(data, &v, sizeof v);
            data += p->GetElementSize(BT_COORD);
        }
        p->Unlock(BT_COORD);
        return p;
    }

    // The count is in elements of the topology, not in indices: two triangles take six indices as
    // a list but four as a strip or fan, and two lines take four. The list is copied without a
    // check, so it must fit what Allocate made room for. A second call on the same primitive
    // replaces its indices.
    static void SetIndices(eRGL_Primitive* p, uint32_t format, uint32_t count, std::initializer_list<uint16_t> indices)
    {
        p->Allocate(BT_INDEX, count, format);
        auto* data = static_cast<uint16_t*>(p->GetStream(BT_INDEX, 0));
        for (uint16_t index : indices)
            *data++ = index;
    }

    RecordingBitmap* target = nullptr;
    std::vector<eRGL_Primitive*> primitives;
};

// Converts to 16.16 fixed point, dropping any finer fraction: 1.5 becomes 98304.
eRGL_Vec3 V(double x, double y, double z)
{
    return {static_cast<int32_t>(x * 65536), static_cast<int32_t>(y * 65536), static_cast<int32_t>(z * 65536)};
}

TEST_F(ErglPrimDraw, Topologies)
{
    // In the raw flags 0x1 asks for points, 0x2 for lines, 0x4 for triangles, and 0x8 closes a
    // polyline. Outlines begin with the closing edge of each triangle: the strip's second triangle
    // 1, 2, 3 gives L31 L12 L23, the fan's second triangle 0, 2, 3 gives L30 L02 L23. Shared edges
    // are drawn twice. When 0x1 joins another kind, the indices are ignored and no dots are drawn.
    struct Case {
        const char* name;
        uint32_t flags, indexFormat, indexCount;
        std::initializer_list<uint16_t> indices;
        const char* expected;
    } cases[] = {
        {"one polygon, not two triangles", 0x4, 0, 0, {}, "P0123"},
        {"open polyline", 0x2, 0, 0, {}, "L01 L12 L23"},
        {"closed polyline starts with the closing segment", 0xA, 0, 0, {}, "L30 L01 L12 L23"},
        {"line list", 0x2, eRGL_INDEX_LINES, 2, {0, 2, 1, 3}, "L02 L13"},
        {"triangle outlines", 0x2, eRGL_INDEX_TRIANGLES, 1, {0, 1, 2}, "L20 L01 L12"},
        {"strip outlines", 0x2, eRGL_INDEX_STRIP, 2, {0, 1, 2, 3}, "L20 L01 L12 L31 L12 L23"},
        {"fan outlines", 0x2, eRGL_INDEX_FAN, 2, {0, 1, 2, 3}, "L20 L01 L12 L30 L02 L23"},
        {"triangle list", 0x4, eRGL_INDEX_TRIANGLES, 2, {0, 1, 2, 0, 2, 3}, "P012 P023"},
        {"triangle strip", 0x4, eRGL_INDEX_STRIP, 2, {0, 1, 2, 3}, "P012 P123"},
        {"triangle fan", 0x4, eRGL_INDEX_FAN, 2, {0, 1, 2, 3}, "P012 P023"},
        {"triangles over a line list", 0x4, eRGL_INDEX_LINES, 2, {0, 1, 2, 3}, ""},
        {"points ignore the indices", 0x5, eRGL_INDEX_TRIANGLES, 1, {0, 1, 2}, "P0123"},
        {"lines and points ignore the indices", 0x3, eRGL_INDEX_LINES, 1, {0, 2}, "L01 L12 L23"},
        {"indices without a topology", 0x2, 0, 2, {3, 0}, "L01 L12 L23"},
        {"points", 0x1, 0, 0, {}, "D0 D1 D2 D3"},
        {"no element kind", 0x0, 0, 0, {}, ""},
        {"an index beyond the vertices skips its element", 0x4, eRGL_INDEX_TRIANGLES, 2, {0, 1, 9, 0, 2, 3}, "P023"},
    };
    for (const Case& c : cases) {
        // A new primitive for each case, so indices from the case before cannot leak into one that
        // has none.
        eRGL_Primitive* p = FlatPrimitive(4);
        if (c.indexCount != 0)
            SetIndices(p, c.indexFormat, c.indexCount, c.indices);
        target->calls.clear();
        target->DrawPreparedPrimitive(p, c.flags);
        EXPECT_EQ(Describe(target->calls), c.expected) << c.name;
    }
}

TEST_F(ErglPrimDraw, ElementColours)
{
    eRGL_Primitive* p = FlatPrimitive(4, eRGL_PRIM_2D | eRGL_PRIM_COLOUR);
    auto* colours = static_cast<uint32_t*>(p->GetStream(BT_ATTRIB, eRGL_PRIM_COLOUR));
    for (uint32_t i = 0; i < 4; ++i)
        colours[i] = 0x100 + i;

    // Triangle k takes entry k, not the colours of its own vertices.
    SetIndices(p, eRGL_INDEX_TRIANGLES, 2, {3, 2, 1, 1, 2, 3});
    target->DrawPreparedPrimitive(p, eRGL_DRAWPRIM_TRIANGLES);
    ASSERT_EQ(target->calls.size(), 2u);
    EXPECT_EQ(target->calls[0].colour, 0x100u);
    EXPECT_EQ(target->calls[1].colour, 0x101u);
    EXPECT_EQ(target->calls[0].flags, eRGL_DRAW_RENDERSTATES);

    // Per-index attributes come first.
    p->Allocate(BT_INDEXATTRIB, 2, 0);
    auto* perIndex = static_cast<uint32_t*>(p->GetStream(BT_INDEXATTRIB, 0));
    perIndex[0] = 0xA0;
    perIndex[1] = 0xA1;
    target->calls.clear();
    target->DrawPreparedPrimitive(p, eRGL_DRAWPRIM_LINES);
    // Two triangles of three edges each: call 2 is the last edge of the first triangle and call 3
    // the first edge of the second, so the colour must change exactly between them.
    ASSERT_EQ(target->calls.size(), 6u);
    EXPECT_EQ(target->calls[2].colour, 0xA0u);
    EXPECT_EQ(target->calls[3].colour, 0xA1u);

    // Polylines, the single polygon and flat dots take render state 0.
    for (uint32_t flags : {eRGL_DRAWPRIM_LINES | eRGL_DRAWPRIM_POINTS, eRGL_DRAWPRIM_TRIANGLES | eRGL_DRAWPRIM_POINTS,
                           eRGL_DRAWPRIM_POINTS}) {
        target->calls.clear();
        target->DrawPreparedPrimitive(p, flags);
        // Without this, an empty list would pass the loop below unnoticed.
        ASSERT_FALSE(target->calls.empty());
        for (const auto& call : target->calls)
            EXPECT_EQ(call.colour, 0x77u) << flags;
    }
}

TEST_F(ErglPrimDraw, PolylineCapsAndWidths)
{
    States().SetInt(eRGL_RS_LINE_WIDTH, 3 * kOne);
    // 0x10 asks for joins, 0x800 for the first cap and 0x1000 for the last. A join is an end cap
    // on every segment but the last of an open line; a closed line has it on all four. In the
    // closed 0x180A case the closing segment is drawn first and so gets the start cap, while
    // segment 2-3, drawn last, gets the end cap.
    struct Case {
        uint32_t flags;
        bool patterned;
        std::vector<uint32_t> caps; // per segment
    } cases[] = {
        {0x2, false, {0, 0, 0}},
        {0x12, false, {kCapEnd, kCapEnd, 0}},
        {0x1002, false, {0, 0, kCapEnd}},
        {0x1012, false, {kCapEnd, kCapEnd, kCapEnd}},
        {0x802, false, {kCapStart, 0, 0}},
        {0x1A, false, {kCapEnd, kCapEnd, kCapEnd, kCapEnd}},
        {0x180A, false, {kCapStart, 0, 0, kCapEnd}},
        {0x1812, true, {kPattern, kPattern, kPattern}}, // patterned lines get no caps
    };
    for (const Case& c : cases) {
        eRGL_Primitive* p = FlatPrimitive(4);
        States().SetBool(eRGL_RS_LINE_PATTERN_ENABLE, c.patterned ? 1 : 0);
        target->calls.clear();
        target->DrawPreparedPrimitive(p, c.flags);
        ASSERT_EQ(target->calls.size(), c.caps.size()) << std::hex << c.flags;
        for (size_t i = 0; i < c.caps.size(); ++i) {
            EXPECT_EQ(target->calls[i].flags, c.caps[i]) << std::hex << c.flags << " segment " << i;
            EXPECT_EQ(target->calls[i].w0, 3 * kOne);
            EXPECT_EQ(target->calls[i].w1, 3 * kOne);
        }
    }
    // Left on, the pattern would add its bit to the flags checked next.
    States().SetBool(eRGL_RS_LINE_PATTERN_ENABLE, 0);

    // Edge modes, outline growth and line options are passed on; the rest stays behind.
    eRGL_Primitive* p = FlatPrimitive(2);
    target->calls.clear();
    target->DrawPreparedPrimitive(p, 0x2 | 0x20000000 | 0x10000 | 0x80 | 0x400000 | 0x800000);
    ASSERT_EQ(target->calls.size(), 1u);
    EXPECT_EQ(target->calls[0].flags, 0x20000000u | 0x10000u | 0x80u);

    States().SetInt(eRGL_RS_DOT_RADIUS, 5 * kOne);
    target->calls.clear();
    // Dots pass on a different set from lines: 0x20000 comes through, but 0x20000000, which a line
    // keeps, is dropped.
    target->DrawPreparedPrimitive(p, 0x1 | 0x20000 | 0x20000000);
    ASSERT_EQ(target->calls.size(), 2u);
    EXPECT_EQ(target->calls[0].w0, 5 * kOne);
    EXPECT_EQ(target->calls[0].flags, 0x20000u);
}

TEST_F(ErglPrimDraw, FlatVertexSources)
{
    eRGL_Primitive* p = FlatPrimitive(3);
    // A 2 x 2 matrix and a translation.
    const eRGL_Mat2 m{{{2 * kOne, 0}, {kOne, 3 * kOne}}};
    target->DrawPrimitive2D(p, m, {5 * kOne, 7 * kOne}, eRGL_DRAWPRIM_TRIANGLES);
    ASSERT_EQ(target->calls.size(), 1u);
    ASSERT_EQ(target->calls[0].stride, 12u);
    // Vertex 1 is (11, 5). The matrix rows (2, 0) and (1, 3) and the translation (5, 7) give x = 2
    // * 11 + 5 = 27 and y = 11 + 3 * 5 + 7 = 33. Transformed points are 12 bytes apart even when
    // the source is flat.
    EXPECT_EQ(target->calls[0].points[1].x, (2 * 11 + 5) * kOne);
    EXPECT_EQ(target->calls[0].points[1].y, (11 + 3 * 5 + 7) * kOne);

    // Transformed positions written by the caller are drawn flat.
    p->Allocate(BT_TRANSFORMED, 3, 0);
    auto* transformed = static_cast<eRGL_Vec3*>(p->Lock(BT_TRANSFORMED, eRGL_LOCK_WRITE));
    // Only this entry is written and checked. Its x of 40 differs from the 21 that the vertex has
    // in BT_COORD, so the result shows which stream was read.
    transformed[2] = {40 * kOne, 30 * kOne, 0};
    p->Unlock(BT_TRANSFORMED);
    target->calls.clear();
    target->DrawPreparedPrimitive(p, eRGL_DRAWPRIM_POINTS);
    ASSERT_EQ(target->calls.size(), 3u);
    EXPECT_EQ(target->calls[2].points[0].x, 40 * kOne);

    // Valid without a stream: reported, nothing drawn.
    eRGL_Primitive* bare = FlatPrimitive(3);
    // No Allocate came before, so this lock and unlock mark the stream as valid while it has no
    // memory.
    bare->Lock(BT_TRANSFORMED, eRGL_LOCK_WRITE);
    bare->Unlock(BT_TRANSFORMED);
    target->calls.clear();
    target->DrawPreparedPrimitive(bare, eRGL_DRAWPRIM_POINTS);
    EXPECT_TRUE(target->calls.empty());
    // Reports are compared as whole text, including the number in brackets, so a changed message
    // has to be changed here as well.
    EXPECT_EQ(LastReport(), "ergl_bitmap(712) eRGL: BT_TRANSFORMED=0");
}

TEST_F(ErglPrimDraw, Reports)
{
    eRGL_Primitive* spatial = SpatialPrimitive({V(0, 0, 10), V(1, 0, 10), V(0, 1, 10)});
    target->DrawPrimitive2D(spatial, eRGL_Mat2Identity, {0, 0}, eRGL_DRAWPRIM_TRIANGLES);
    EXPECT_EQ(LastReport(), "ergl_bitmap(455) eRGL: 3D-Coords and 2D-rotation/rranslation is not supported");

    eRGL_Primitive* packed = screen->CreatePrimitive(eRGL_PRIM_2D | eRGL_PRIM_PACKED, 3);
    primitives.push_back(packed);
    target->DrawPreparedPrimitive(packed, eRGL_DRAWPRIM_TRIANGLES);
    EXPECT_EQ(LastReport(), "ergl_bitmap(538) eRGL: packed16 coords not supported");
    // Nothing has cleared the list since the test began, so this covers both refused draws.
    EXPECT_TRUE(target->calls.empty());

    // Texture checks only report; the polygon is still drawn.
    eRGL_Primitive* flat = FlatPrimitive(3);
    States().SetBool(eRGL_RS_TEXTURE_ENABLE, 1);
    States().SetInt(eRGL_RS_TEXTUREMODE, 3);
    ForgetReports();
    target->DrawPreparedPrimitive(flat, eRGL_DRAWPRIM_TRIANGLES);
    EXPECT_EQ(LastReport(), "ergl_bitmap(572) Assert: eRGL: No Texture");
    EXPECT_EQ(target->calls.size(), 1u);
    States().SetInt(eRGL_RS_TEXTUREMODE, 2);
    // A non-null pointer is enough here: the recording bitmap fills nothing and so never reads
    // texels through it.
    States().SetPointer(eRGL_RS_TEXTURE, this);
    ForgetReports();
    target->DrawPreparedPrimitive(flat, eRGL_DRAWPRIM_TRIANGLES);
    // This is what LastReport gives when nothing has been reported since ForgetReports.
    EXPECT_EQ(LastReport(), "DP: -");
    // Switched off so that the next draw is untextured and the pointer to the test object does not
    // stay in the render states.
    States().SetBool(eRGL_RS_TEXTURE_ENABLE, 0);
    States().SetPointer(eRGL_RS_TEXTURE, nullptr);

    // Per-index attributes marked but not allocated.
    eRGL_Primitive* marked = FlatPrimitive(3);
    SetIndices(marked, eRGL_INDEX_TRIANGLES, 1, {0, 1, 2});
    // A count of 0 marks the attribute as present without giving it entries; the colour must then
    // come from render state 0 instead of a null stream.
    marked->Allocate(BT_INDEXATTRIB, 0, 0);
    target->calls.clear();
    target->DrawPreparedPrimitive(marked, eRGL_DRAWPRIM_TRIANGLES);
    ASSERT_EQ(target->calls.size(), 1u);
    EXPECT_EQ(target->calls[0].colour, 0x77u);
}

TEST_F(ErglPrimDraw, SpatialTrianglesAreProjectedAndCulled)
{
    // On the screen (y down) A, B, C turn clockwise: a positive edge value.
    const eRGL_Vec3 a = V(-1, -1, 10), b = V(1, -1, 10), c = V(0, 1, 10);
    // Mode 0 draws both windings, 1 drops the negative and 2 the positive. For a, b, c the edge
    // value has the sign of 2 * 2 - 0 * 1 = 4; swapping b and c turns it into -4.
    struct Case {
        eRGL_Vec3 v0, v1, v2;
        int32_t cull;
        size_t drawn;
    } cases[] = {
        {a, b, c, 0, 1}, {a, b, c, 1, 1}, {a, b, c, 2, 0}, {a, c, b, 0, 1}, {a, c, b, 1, 0}, {a, c, b, 2, 1},
    };
    for (const Case& k : cases) {
        eRGL_Primitive* p = SpatialPrimitive({k.v0, k.v1, k.v2});
        SetIndices(p, eRGL_INDEX_TRIANGLES, 1, {0, 1, 2});
        States().SetInt(eRGL_RS_CULL_MODE, k.cull);
        target->calls.clear();
        target->DrawPreparedPrimitive(p, eRGL_DRAWPRIM_TRIANGLES);
        ASSERT_EQ(target->calls.size(), k.drawn) << "cull " << k.cull;
        // A culled triangle leaves no call to look at.
        if (k.drawn == 0)
            continue;
        const auto& call = target->calls[0];
        EXPECT_EQ(call.stride, 12u);
        eRGL_Vec3 projected[3];
        const eRGL_Vec3 source[3] = {k.v0, k.v1, k.v2};
        // Uses the bitmap's own projection, origin and depth range, so the points can be compared
        // exactly, without a tolerance.
        eRGL_ProjectVertices(target->projection, target->origin, target->nearZ, target->farZ, source, projected, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(call.points[i].x, projected[i].x);
            EXPECT_EQ(call.points[i].y, projected[i].y);
            EXPECT_EQ(call.points[i].z, projected[i].z); // near / z for perspective texturing
        }
    }

    // A strip turns every other triangle round; the single polygon's test is the opposite.
    const eRGL_Vec3 d = V(1, 1, 10);
    // The first triangle has a positive edge value (2 * 2 - 0 * 0 = 4), the second, taken as 1, 2,
    // 3, a negative one (-2 * 2 - 2 * 0 = -4). Mode 1 keeps both only if the sign is reversed for
    // the second.
    eRGL_Primitive* strip = SpatialPrimitive({a, b, V(-1, 1, 10), d});
    SetIndices(strip, eRGL_INDEX_STRIP, 2, {0, 1, 2, 3});
    States().SetInt(eRGL_RS_CULL_MODE, 1);
    target->calls.clear();
    target->DrawPreparedPrimitive(strip, eRGL_DRAWPRIM_TRIANGLES);
    EXPECT_EQ(target->calls.size(), 2u);
    // The same a, b, c without indices become the single polygon: mode 1, which kept them as an
    // indexed triangle, now drops them, and mode 2 draws them.
    eRGL_Primitive* polygon = SpatialPrimitive({a, b, c});
    target->calls.clear();
    target->DrawPreparedPrimitive(polygon, eRGL_DRAWPRIM_TRIANGLES);
    EXPECT_EQ(target->calls.size(), 0u);
    States().SetInt(eRGL_RS_CULL_MODE, 2);
    target->DrawPreparedPrimitive(polygon, eRGL_DRAWPRIM_TRIANGLES);
    EXPECT_EQ(target->calls.size(), 1u);
    States().SetInt(eRGL_RS_CULL_MODE, 0);
}

TEST_F(ErglPrimDraw, DepthClipping)
{
    // Wholly in front of the near plane (2.0): nothing drawn, nothing reported.
    eRGL_Primitive* near = SpatialPrimitive({V(0, 0, 1), V(1, 0, 1), V(0, 1, 1.5)});
    SetIndices(near, eRGL_INDEX_TRIANGLES, 1, {0, 1, 2});
    ForgetReports();
    target->DrawPreparedPrimitive(near, eRGL_DRAWPRIM_TRIANGLES);
    target->DrawPreparedPrimitive(near, eRGL_DRAWPRIM_LINES);
    target->DrawPreparedPrimitive(near, eRGL_DRAWPRIM_POINTS);
    EXPECT_TRUE(target->calls.empty());
    EXPECT_EQ(LastReport(), "DP: -");

    // One vertex behind the near plane: a quadrilateral, cut on the plane.
    eRGL_Primitive* cut = SpatialPrimitive({V(0, 0, 1), V(1, 0, 10), V(0, 1, 10)});
    SetIndices(cut, eRGL_INDEX_TRIANGLES, 1, {0, 1, 2});
    target->DrawPreparedPrimitive(cut, eRGL_DRAWPRIM_TRIANGLES);
    ASSERT_EQ(target->calls.size(), 1u);
    EXPECT_EQ(target->calls[0].points.size(), 4u);

    // A segment across the near plane is drawn from the plane on.
    target->calls.clear();
    SetIndices(cut, eRGL_INDEX_LINES, 1, {0, 1});
    target->DrawPreparedPrimitive(cut, eRGL_DRAWPRIM_LINES);
    ASSERT_EQ(target->calls.size(), 1u);
    eRGL_Vec3 p = V(0, 0, 1), q = V(1, 0, 10);
    // The clip function works with the range set here, so this must come before it. Clipping moves
    // p onto the plane, and the moved point is then projected for the comparison.
    eRGL_SetDepthRange(target->nearZ, target->farZ, 6);
    ASSERT_EQ(eRGL_ClipSegmentDepth(p, q), 3);
    eRGL_Vec2 from{};
    ASSERT_TRUE(eRGL_ProjectPoint(*target, p, from, nullptr));
    EXPECT_EQ(target->calls[0].points[0].x, from.x);
}

TEST_F(ErglPrimDraw, MatrixTransformThenProjection)
{
    // A flat primitive takes its z from the matrix; a transformed one is drawn the same way.
    eRGL_Primitive* p = FlatPrimitive(3);
    // The third row makes z depend on x. Flat vertex 2 at (21, 8) becomes x = 21 / 8 - 1 = 1.625,
    // y = 8 / 8 - 1 = 0 and z = 21 / 4 + 12 = 17.25.
    const eRGL_Mat3 m{{{kOne / 8, 0, 0}, {0, kOne / 8, 0}, {kOne / 4, 0, kOne}}};
    const eRGL_Vec3 t = V(-1, -1, 12);
    target->DrawPrimitive(p, m, t, eRGL_DRAWPRIM_TRIANGLES);
    ASSERT_EQ(target->calls.size(), 1u);
    // A copy, not a reference, because the list is cleared before the second drawing.
    const auto first = target->calls[0];

    // Stores the transformed positions in the primitive; the prepared draw then only has to
    // project them.
    p->Transform(m, t, 0);
    target->calls.clear();
    target->DrawPreparedPrimitive(p, eRGL_DRAWPRIM_TRIANGLES);
    ASSERT_EQ(target->calls.size(), 1u);
    ASSERT_EQ(first.points.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(target->calls[0].points[i].x, first.points[i].x);
        EXPECT_EQ(target->calls[0].points[i].y, first.points[i].y);
    }
    const eRGL_Vec3 v2{eRGL_FixMul(m.m[0][0], Flat(2).x) + t.x, eRGL_FixMul(m.m[1][1], Flat(2).y) + t.y,
                       eRGL_FixMul(m.m[2][0], Flat(2).x) + t.z};
    eRGL_Vec3 projected{};
    eRGL_ProjectVertices(target->projection, target->origin, target->nearZ, target->farZ, &v2, &projected, 1);
    EXPECT_EQ(first.points[2].x, projected.x);
    EXPECT_EQ(first.points[2].y, projected.y);
}

TEST_F(ErglPrimDraw, DistanceScalingAndDotColours)
{
    States().SetInt(eRGL_RS_DOT_RADIUS, 4 * kOne);
    eRGL_Primitive* p =
        SpatialPrimitive({V(0, 0, 4), V(0, 0, 8), V(0, 0, 1), V(0, 0, 16)}, eRGL_PRIM_3D | eRGL_PRIM_COLOUR);
    auto* colours = static_cast<uint32_t*>(p->GetStream(BT_ATTRIB, eRGL_PRIM_COLOUR));
    for (uint32_t i = 0; i < 4; ++i)
        colours[i] = 0x10 + i;
    target->DrawPreparedPrimitive(p, eRGL_DRAWPRIM_POINTS | eRGL_DRAWPRIM_DISTANCE);
    ASSERT_EQ(target->calls.size(), 3u); // the dot before the near plane is not drawn
    // The dot radius at near / z = 1; each dot multiplies it by its own near / z, so z = 4 gives
    // half of it and z = 8 a quarter.
    const int32_t scale =
        eRGL_FixMul(eRGL_FixMul(States().GetInt(eRGL_RS_PROJECTION_SCALE), target->projection.m[2][2]), 4 * kOne);
    EXPECT_EQ(target->calls[0].w0, eRGL_FixMul(kOne / 2, scale)); // near / z = 0.5
    EXPECT_EQ(target->calls[1].w0, eRGL_FixMul(kOne / 4, scale));
    EXPECT_EQ(target->calls[0].colour, 0x10u);
    // Call 2 comes from vertex 3, since vertex 2 was skipped: colours follow the vertex number,
    // not the number of dots drawn. Spatial dots take their own colours, unlike the flat ones
    // above.
    EXPECT_EQ(target->calls[2].colour, 0x13u);

    target->calls.clear();
    target->DrawPreparedPrimitive(p, eRGL_DRAWPRIM_POINTS);
    ASSERT_EQ(target->calls.size(), 3u);
    // Without the distance flag the radius is the render state's, whatever the depth.
    EXPECT_EQ(target->calls[1].w0, 4 * kOne);
}

TEST_F(ErglPrimDraw, PatternPhaseFollowsClipping)
{
    States().SetInt(eRGL_RS_LINE_PATTERN_LENGTH, 4 * kOne); // scale 1/4, length copy 4.0
    States().SetBool(eRGL_RS_LINE_PATTERN_ENABLE, 1);
    States().SetInt(eRGL_RS_LINE_PATTERN_PHASE, 0);
    // Hidden, cut at the near plane, whole.
    eRGL_Primitive* p = SpatialPrimitive({V(0, 0, 0.5), V(0, 0, 1), V(0, 1, 10), V(1, 1, 20)});
    target->DrawPreparedPrimitive(p, eRGL_DRAWPRIM_LINES | eRGL_DRAWPRIM_JOINS);
    ASSERT_EQ(target->calls.size(), 2u);
    EXPECT_EQ(target->calls[0].flags, kPattern);

    eRGL_SetDepthRange(target->nearZ, target->farZ, 6);
    eRGL_Vec3 a = V(0, 0, 1), b = V(0, 1, 10);
    int32_t t0 = 0, t1 = 0;
    ASSERT_EQ(eRGL_ClipSegmentDepthParams(a, b, t0, t1), 3);
    // One period over the hidden segment, then the part cut away from the second.
    EXPECT_EQ(States().GetInt(eRGL_RS_LINE_PATTERN_PHASE), kOne + t0);
    EXPECT_EQ(States().GetInt(eRGL_RS_LINE_PATTERN_LENGTH_COPY), eRGL_FixMul(kOne - t0, 4 * kOne));

    // The vertices' own lengths (the 32-bit attribute) take the place of the copy.
    States().SetInt(eRGL_RS_LINE_PATTERN_PHASE, 0);
    eRGL_Primitive* own = SpatialPrimitive({V(0, 0, 0.5), V(0, 0, 1), V(0, 1, 10)}, eRGL_PRIM_3D | eRGL_PRIM_ATTRIB32);
    auto* lengths = static_cast<int32_t*>(own->GetStream(BT_ATTRIB, eRGL_PRIM_ATTRIB32));
    // Segment k takes entry k, so two segments need only two of the three entries. At scale 1/4
    // the hidden one adds 8 / 4 = 2 periods; the cut one spans 2 / 4 = 1/2 period, of which t0 is
    // skipped.
    lengths[0] = 8 * kOne;
    lengths[1] = 2 * kOne;
    target->DrawPreparedPrimitive(own, eRGL_DRAWPRIM_LINES);
    EXPECT_EQ(States().GetInt(eRGL_RS_LINE_PATTERN_PHASE), 2 * kOne + eRGL_FixMul(kOne / 2, t0));
    States().SetBool(eRGL_RS_LINE_PATTERN_ENABLE, 0);
}

TEST_F(ErglPrimDraw, ScreenPassesToItsDrawBuffer)
{
    eRGL_Primitive* p = FlatPrimitive(3);
    // Overwrites the Flat positions with a compact triangle whose coordinates lie between 1 and
    // 14.
    auto* positions = static_cast<eRGL_Vec2*>(p->Lock(BT_COORD, eRGL_LOCK_WRITE));
    positions[0] = {1 * kOne, 1 * kOne};
    positions[1] = {14 * kOne, 2 * kOne};
    positions[2] = {3 * kOne, 14 * kOne};
    p->Unlock(BT_COORD);
    screen->Lock();
    eRGL_Bitmap* buffer = screen->GetDrawBuffer();
    // Cleared so that only pixels from this draw are counted; the size is pitch times height
    // because the pitch is in bytes.
    std::memset(buffer->pixels, 0, static_cast<size_t>(buffer->pitch) * buffer->height);
    States().SetInt(eRGL_RS_COLOR, 0xF800);
    screen->DrawPreparedPrimitive(p, eRGL_DRAWPRIM_TRIANGLES);
    int painted = 0;
    for (uint32_t y = 0; y < buffer->height; ++y)
        for (uint32_t x = 0; x < buffer->width; ++x)
            painted += At<uint16_t>(buffer, x, y) == 0xF800 ? 1 : 0;
    // The triangle covers (13 * 13 - 1 * 2) / 2 = 83.5 pixels. The low bound asks only whether the
    // call reached the real buffer, not for exact coverage.
    EXPECT_GT(painted, 5);
    screen->Unlock(0, 0, 0, 0);
}

} // namespace
