/*
 * Turns one primitive and an optional matrix into polygon, line and dot draws on a bitmap. The
 * public entry points choose a vertex source mode and call Draw, which builds a short-lived
 * PrimitiveDraw and calls Run. Run copies streams and render states into fields, folds element
 * kind and index topology into one code, has the vertices prepared and dispatches on the code.
 * Flat vertices go straight to the bitmap; the others are clipped by depth and projected first, so
 * the depth range has to be set before the dispatch. Patterned 3D lines also write their phase
 * back to the render states.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_primdraw.h"

#include <cstring>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_linerun.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_projection.h"
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

namespace {

constexpr const char* kSource = "ergl_bitmap";

// Margin of the depth range (raw 16.16 units).
constexpr int32_t kDepthMargin = 6;

// Vertex sources, with 0x100 = drawn flat and 0x400 = 2D transformation.
enum Mode : uint32_t {
    kProjectedPositions = 4,
    kProjectedTransformed = 8,
    // Drawn in 3D although its input is 2D: the positions go through the 3x3 matrix with z = 0 and
    // are then projected.
    kMatrix2D = 0x201,
    kMatrix3D = 0x204,
    kFlatPositions = 0x101,
    kFlatTransformed = 0x102,
    kFlatMatrix = 0x501,
};

// Topology codes: element kind + index topology.
enum Code : uint32_t {
    kPolyline = 0x10,
    kLineList = 0x11,
    kTriangleOutlines = 0x12,
    kStripOutlines = 0x13,
    kFanOutlines = 0x14,
    kPolygon = 0x20,
    kTriangleList = 0x22,
    kStrip = 0x23,
    kFan = 0x24,
    kClosedPolyline = 0x50,
    kDots = 0x80,
};

// Has to match the size of eRGL_Vec3, since clipped vertex arrays are handed over with this
// stride.
constexpr uint32_t kPolygonStride = 12;

// Keeps the low 32 bits. Sums are formed in 64 bits and cut here, because overflow of a signed
// 32-bit sum would be undefined.
int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(v);
}

// Copies the bytes instead of casting the pointer, so the byte streams raise no alignment or
// aliasing question.
int32_t Load32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A stream read element by element; an index beyond it has no entry.
struct Column {
    const uint8_t* data = nullptr;
    uint32_t stride = 0;
    uint32_t count = 0;

    // Has to be asked before At, which does no check of its own. A missing stream answers false,
    // so callers fall back to a render state.
    bool Has(uint32_t i) const { return data != nullptr && i < count; }
    // The offset is formed in size_t so that the index times the stride is not cut to 32 bits.
    int32_t At(uint32_t i) const { return Load32(data + static_cast<size_t>(i) * stride); }
};

// Serves a single Run: the fields start empty and are filled once. It refers to the bitmap,
// primitive and render states without owning them and frees none of the pointers it keeps.
class PrimitiveDraw {
public:
    PrimitiveDraw(eRGL_Bitmap& bitmap, eRGL_Primitive& primitive, eRGL_RenderState& states)
        : bitmap_(bitmap), primitive_(primitive), states_(states)
    {}

    void Run(uint32_t mode, const eRGL_Mat3* m3, const eRGL_Vec3* t3, const eRGL_Mat2* m2, const eRGL_Vec2* t2,
             uint32_t flags);

private:
    bool PrepareVertices(uint32_t mode, const eRGL_Mat3* m3, const eRGL_Vec3* t3, const eRGL_Mat2* m2,
                         const eRGL_Vec2* t2);
    eRGL_Vec3 Vertex(uint32_t i) const;
    // Indexed by element, not by vertex: triangle k or segment k takes entry k. Elements beyond
    // the stream take the colour of the render states.
    uint32_t ColourOf(uint32_t element) const { return colours_.Has(element) ? colours_.At(element) : Colour(); }
    uint32_t Colour() const { return static_cast<uint32_t>(states_.GetInt(eRGL_RS_COLOR)); }
    // Vertex numbers of element k at index positions; false when an index or its position lies
    // outside the streams.
    bool Indices(uint32_t first, uint32_t n, uint32_t* out, uint32_t centre = UINT32_MAX) const;
    bool ElementIndices(uint32_t code, uint32_t k, uint32_t* out) const;

    void Triangles(uint32_t code, uint32_t count);
    void Polygon();
    void Dots();
    void Outlines(uint32_t code, uint32_t count);
    void Polylines(uint32_t code);
    void Segment(uint32_t a, uint32_t b, uint32_t colour, uint32_t lineFlags);
    // The phase lives in the render states, where it outlasts this object; nothing here resets it,
    // so it carries on into the next patterned draw.
    void AddPhase(int32_t delta)
    {
        states_.SetInt(eRGL_RS_LINE_PATTERN_PHASE, Wrap(int64_t{states_.GetInt(eRGL_RS_LINE_PATTERN_PHASE)} + delta));
    }

    eRGL_Bitmap& bitmap_;
    eRGL_Primitive& primitive_;
    eRGL_RenderState& states_;

    // Borrowed: points at the position stream, the transformed stream or work buffer 0, depending
    // on the mode. Reallocating that storage during a draw would leave it dangling.
    const uint8_t* vertices_ = nullptr;
    uint32_t stride_ = 0;
    uint32_t vertexCount_ = 0;
    bool is3D_ = false;

    // One 32-bit colour per element; colours attached to the indices replace those of the
    // attribute stream.
    Column colours_;
    Column heights_; // the 32-bit attribute: pattern length of the segment from each vertex
    const uint8_t* indices_ = nullptr;
    uint32_t indexSlots_ = 0; // indices the block holds

    uint32_t flags_ = 0;
    uint32_t passFlags_ = 0;
    uint32_t lineFlags_ = 0;
    bool patterned_ = false;
    int32_t width_ = 0;
    int32_t radius_ = 0;
    bool distanceScaling_ = false;
    // The part of the distance scaling that is the same for all vertices; each projected point
    // multiplies it by its own scale.
    int32_t distanceScale_ = 0;
    int32_t cullMode_ = 0;
};

// A stride of 8 means x and y only, so z reads as 0 instead of running into the next vertex. The
// index is not checked here; callers pass numbers below vertexCount_.
eRGL_Vec3 PrimitiveDraw::Vertex(uint32_t i) const
{
    const uint8_t* p = vertices_ + static_cast<size_t>(i) * stride_;
    return {Load32(p), Load32(p + 4), stride_ >= 12 ? Load32(p + 8) : 0};
}

// Checks both the slot in the index block and the vertex number found there, so a bad index costs
// one element and not the whole draw. When it returns false, out may be partly filled and must not
// be used.
bool PrimitiveDraw::Indices(uint32_t first, uint32_t n, uint32_t* out, uint32_t centre) const
{
    for (uint32_t j = 0; j < n; ++j) {
        const uint32_t slot = j == 0 && centre != UINT32_MAX ? centre : first + j;
        if (slot >= indexSlots_)
            return false;
        out[j] = Load16(indices_ + static_cast<size_t>(slot) * 2);
        if (out[j] >= vertexCount_)
            return false;
    }
    return true;
}

// Maps element k to its index slots. For k = 2 a line list reads slots 4 and 5, a triangle list 6
// to 8, a strip 2 to 4, and a fan slot 0 followed by 3 and 4.
bool PrimitiveDraw::ElementIndices(uint32_t code, uint32_t k, uint32_t* out) const
{
    switch (code & 0xF) {
    case 1:
        return Indices(2 * k, 2, out);
    case 2:
        return Indices(3 * k, 3, out);
    case 3:
        return Indices(k, 3, out);
    case 4:
        // The fan's centre, then its k-th pair.
        return Indices(0, 1, out) && Indices(k + 1, 2, out + 1);
    default:
        return false;
    }
}

// Points vertices_ and stride_ at the data the mode asks for, and computes it into a work buffer
// for the matrix modes. False means there is nothing to draw from, and Run stops. The pair m2, t2
// is read only for kFlatMatrix and m3, t3 only for the other matrix modes, so the caller may leave
// the rest null.
bool PrimitiveDraw::PrepareVertices(uint32_t mode, const eRGL_Mat3* m3, const eRGL_Vec3* t3, const eRGL_Mat2* m2,
                                    const eRGL_Vec2* t2)
{
    const uint32_t n = vertexCount_;
    const auto* positions = static_cast<const uint8_t*>(primitive_.GetStream(BT_COORD, 0));
    const uint32_t positionSize = primitive_.GetElementSize(BT_COORD);
    const uint32_t wanted = primitive_.Is3D() ? 12 : 8;
    // Positions of the format's own size for every vertex, or none usable.
    const bool havePositions = positions != nullptr && positionSize == wanted &&
                               primitive_.GetBlockSize(BT_COORD) >= static_cast<uint64_t>(n) * positionSize;
    const auto* transformed = static_cast<const uint8_t*>(primitive_.GetStream(BT_TRANSFORMED, 0));
    // Transformed vertices take 12 bytes each, even for a 2D primitive. A stream shorter than the
    // vertex count is refused, because the loops read it without a further check.
    const bool haveTransformed =
        transformed != nullptr && primitive_.GetBlockSize(BT_TRANSFORMED) >= static_cast<uint64_t>(n) * 12;

    switch (mode) {
    case kFlatPositions:
    case kProjectedPositions:
        if (!havePositions) {
            if (mode == kProjectedPositions)
                eRGL_REPORT_AT(kSource, 737, "eRGL: BT_COORD=0");
            return false;
        }
        vertices_ = positions;
        stride_ = positionSize;
        return true;
    case kFlatTransformed:
    case kProjectedTransformed:
        if (!haveTransformed) {
            eRGL_REPORT_AT(kSource, mode == kFlatTransformed ? 712 : 751, "eRGL: BT_TRANSFORMED=0");
            return false;
        }
        vertices_ = transformed;
        stride_ = 12;
        return true;
    default:
        break;
    }

    if (!havePositions)
        return false;
    // The primitive keeps this buffer between draws. With no vertices and no earlier buffer the
    // result is null, which ends the draw here.
    eRGL_Vec3* work = primitive_.WorkBuffer(0, n);
    if (work == nullptr)
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* p = positions + static_cast<size_t>(i) * positionSize;
        const int32_t x = Load32(p), y = Load32(p + 4), z = positionSize >= 12 ? Load32(p + 8) : 0;
        if (mode == kFlatMatrix) {
            work[i] = {Wrap(int64_t{eRGL_FixMul(m2->m[0][0], x)} + eRGL_FixMul(m2->m[0][1], y) + t2->x),
                       Wrap(int64_t{eRGL_FixMul(m2->m[1][0], x)} + eRGL_FixMul(m2->m[1][1], y) + t2->y), 0};
        } else {
            const auto& m = m3->m;
            // Each product is already back in 16.16, so the translation adds without a shift; the
            // four terms are summed in 64 bits before the cut.
            work[i] = {
                Wrap(int64_t{eRGL_FixMul(m[0][0], x)} + eRGL_FixMul(m[0][1], y) + eRGL_FixMul(m[0][2], z) + t3->x),
                Wrap(int64_t{eRGL_FixMul(m[1][0], x)} + eRGL_FixMul(m[1][1], y) + eRGL_FixMul(m[1][2], z) + t3->y),
                Wrap(int64_t{eRGL_FixMul(m[2][0], x)} + eRGL_FixMul(m[2][1], y) + eRGL_FixMul(m[2][2], z) + t3->z)};
        }
    }
    vertices_ = reinterpret_cast<const uint8_t*>(work);
    stride_ = 12;
    return true;
}

void PrimitiveDraw::Run(uint32_t mode, const eRGL_Mat3* m3, const eRGL_Vec3* t3, const eRGL_Mat2* m2,
                        const eRGL_Vec2* t2, uint32_t flags)
{
    // Vertices are read as 32-bit numbers from here on, so 16-bit coordinates are turned away
    // before any stream is touched.
    if ((primitive_.Format() & eRGL_PRIM_PACKED) != 0) {
        eRGL_REPORT_AT(kSource, 538, "eRGL: packed16 coords not supported");
        return;
    }
    // Exactly one kind is chosen when several flags are set, which lets the code below test them
    // in turn.
    const bool triangles = (flags & eRGL_DRAWPRIM_TRIANGLES) != 0;
    const bool lines = !triangles && (flags & eRGL_DRAWPRIM_LINES) != 0;
    const bool points = !triangles && !lines && (flags & eRGL_DRAWPRIM_POINTS) != 0;
    if (!triangles && !lines && !points)
        return;
    flags_ = flags;
    vertexCount_ = primitive_.VertexCount();

    const uint32_t status = primitive_.Status();
    indices_ = static_cast<const uint8_t*>(primitive_.GetStream(BT_INDEX, 0));
    const uint32_t indexCount = indices_ != nullptr ? primitive_.GetCount(BT_INDEX) : 0;
    // Counted from the block size and not from the element count, since one element may span
    // several indices. A strip of 10 triangles has count 10 but a block of 24 bytes, thus 12
    // slots, and its last triangle reads slots 9 to 11.
    indexSlots_ = primitive_.GetBlockSize(BT_INDEX) / 2;

    if ((primitive_.Format() & eRGL_PRIM_COLOUR) != 0 && primitive_.GetStream(BT_ATTRIB, 0) != nullptr) {
        // The data pointer starts at the colour inside the first record, while the stride is that
        // of the whole record.
        colours_ = {static_cast<const uint8_t*>(primitive_.GetStream(BT_ATTRIB, eRGL_PRIM_COLOUR)),
                    primitive_.GetElementSize(BT_ATTRIB), primitive_.GetCount(BT_ATTRIB)};
    }
    if (indexCount != 0 && (status & eRGL_PRIM_INDEX_ATTRIBUTES) != 0) {
        const auto* perIndex = static_cast<const uint8_t*>(primitive_.GetStream(BT_INDEXATTRIB, 0));
        eRGL_ASSERT_AT(kSource, 558, perIndex != nullptr, "eRGL: BT_INDEXATTRIB = 0");
        eRGL_ASSERT_AT(kSource, 559, primitive_.GetElementSize(BT_INDEXATTRIB) != 0,
                       "eRGL: Incorrect pitch for BT_INDEXATTRIB");
        // Replaces any colours set above. If the stream is null, Has answers false and the
        // elements get the colour of the render states.
        colours_ = {perIndex, 4, primitive_.GetCount(BT_INDEXATTRIB)};
    }
    if ((primitive_.Format() & eRGL_PRIM_ATTRIB32) != 0 && primitive_.GetStream(BT_ATTRIB, 0) != nullptr) {
        heights_ = {static_cast<const uint8_t*>(primitive_.GetStream(BT_ATTRIB, eRGL_PRIM_ATTRIB32)),
                    primitive_.GetElementSize(BT_ATTRIB), primitive_.GetCount(BT_ATTRIB)};
    }

    // Texturing is looked at for triangles only; lines and dots ignore it.
    if (triangles && states_.GetBool(eRGL_RS_TEXTURE_ENABLE)) {
        const int32_t textureMode = states_.GetInt(eRGL_RS_TEXTUREMODE);
        eRGL_ASSERT_AT(kSource, 569, textureMode == 1 || textureMode == 2 || textureMode == 5,
                       "eRGL: Texturemode not supported %d", static_cast<int>(textureMode));
        eRGL_ASSERT_AT(kSource, 572, states_.GetPointer(eRGL_RS_TEXTURE) != nullptr, "eRGL: No Texture");
    }

    // The index stream counts only with a topology, and never when points are asked for too.
    uint32_t code = triangles ? kPolygon : lines ? kPolyline : kDots;
    uint32_t count = vertexCount_;
    const uint32_t topology = status & eRGL_INDEX_FORMATS;
    if (!points && indexCount != 0 && (flags & eRGL_DRAWPRIM_POINTS) == 0 && topology != 0) {
        // With several topology bits set the first match wins, and a fan is what remains.
        // Triangles over a line list give 0x21, which the dispatch leaves undrawn.
        code += (topology & eRGL_INDEX_LINES)       ? 1
                : (topology & eRGL_INDEX_TRIANGLES) ? 2
                : (topology & eRGL_INDEX_STRIP)     ? 3
                                                    : 4;
        // Here count becomes the number of elements, not of single indices: the triangles or
        // segments that Triangles and Outlines step through.
        count = indexCount;
    } else if (lines && (flags & eRGL_DRAWPRIM_CLOSED) != 0) {
        code = kClosedPolyline;
    }

    passFlags_ = flags & eRGL_DRAWPRIM_PASS;
    cullMode_ = states_.GetInt(eRGL_RS_CULL_MODE);
    lineFlags_ = flags & eRGL_DRAWPRIM_LINE_PASS;
    width_ = states_.GetInt(eRGL_RS_LINE_WIDTH);
    patterned_ = states_.GetBool(eRGL_RS_LINE_PATTERN_ENABLE);
    if (patterned_)
        lineFlags_ |= eRGL_LINE_PATTERN;
    radius_ = states_.GetInt(eRGL_RS_DOT_RADIUS);

    if (!PrepareVertices(mode, m3, t3, m2, t2))
        return;
    // Also true for 2D positions under a 3x3 matrix, so it tells how the vertices are drawn and
    // not what format they have.
    is3D_ = (mode & 0x100) == 0;
    if (is3D_) {
        distanceScaling_ = (flags & eRGL_DRAWPRIM_DISTANCE) != 0 && !triangles;
        // For example a projection scale of 1.0, a matrix entry of 2.0 and a width of 3.0 give
        // 6.0; a vertex whose own scale is 0.5 is then drawn 3.0 wide.
        distanceScale_ = eRGL_FixMul(eRGL_FixMul(states_.GetInt(eRGL_RS_PROJECTION_SCALE), bitmap_.projection.m[2][2]),
                                     lines ? width_ : radius_);
        // The clip functions take no planes as arguments and use this range, so it must be set
        // before any element is clipped. Flat draws leave it alone.
        eRGL_SetDepthRange(bitmap_.nearZ, bitmap_.farZ, kDepthMargin);
    }

    switch (code) {
    case kTriangleList:
    case kStrip:
    case kFan:
        Triangles(code, count);
        break;
    case kPolygon:
        Polygon();
        break;
    case kDots:
        Dots();
        break;
    case kLineList:
    case kTriangleOutlines:
    case kStripOutlines:
    case kFanOutlines:
        Outlines(code, count);
        break;
    case kPolyline:
    case kClosedPolyline:
        Polylines(code);
        break;
    default:
        // Triangles over a line list: nothing to draw.
        break;
    }
}

// Draws each indexed triangle by itself. A triangle with a bad index, or one that the depth clip
// removes, is skipped and the rest go on.
void PrimitiveDraw::Triangles(uint32_t code, uint32_t count)
{
    const uint32_t drawFlags = passFlags_ | eRGL_DRAW_RENDERSTATES;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t index[3];
        if (!ElementIndices(code, k, index))
            continue;
        const uint32_t colour = ColourOf(k);
        // Flat triangles are neither clipped by depth nor culled, whatever the cull mode says.
        if (!is3D_) {
            eRGL_Vec2 points[3];
            for (int j = 0; j < 3; ++j) {
                const eRGL_Vec3 v = Vertex(index[j]);
                points[j] = {v.x, v.y};
            }
            bitmap_.DrawPolygonStrided(points, 3, sizeof(eRGL_Vec2), drawFlags, colour);
            continue;
        }
        const eRGL_Vec3 triangle[3] = {Vertex(index[0]), Vertex(index[1]), Vertex(index[2])};
        // Clipping against two planes can add corners, hence room for twice the three that go in.
        // The call changes n to the number that came out.
        eRGL_Vec3 clipped[6];
        uint32_t n = 3;
        if (eRGL_ClipPolygonDepth(triangle, clipped, n, true) == 0 || n < 3)
            continue;
        // Projects in place; the winding test below needs the projected points.
        eRGL_ProjectVertices(primitive_, bitmap_.projection, bitmap_.origin, bitmap_.nearZ, bitmap_.farZ, clipped,
                             clipped, n);
        if (cullMode_ != 0) {
            int32_t e = eRGL_EdgeValue(clipped[0], clipped[1], clipped[2]);
            // Every other triangle of a strip runs the other way round.
            if (code == kStrip && (k & 1) != 0)
                e = Wrap(-int64_t{e});
            // Mode 1 keeps positive values and mode 2 the rest, zero included; another non-zero
            // mode keeps none. An edge value of 100 passes mode 1 for strip triangle 0, but for
            // triangle 1 it is turned into -100 and passes only mode 2.
            if (!((e > 0 && cullMode_ == 1) || (e <= 0 && cullMode_ == 2)))
                continue;
        }
        bitmap_.DrawPolygonStrided(clipped, n, kPolygonStride, drawFlags, colour);
    }
}

// Fills all vertices as one outline in the single colour of the render states; per-element colours
// play no part.
void PrimitiveDraw::Polygon()
{
    const uint32_t drawFlags = passFlags_ | eRGL_DRAW_RENDERSTATES;
    if (vertexCount_ == 0)
        return;
    if (!is3D_) {
        bitmap_.DrawPolygonStrided(const_cast<uint8_t*>(vertices_), vertexCount_, stride_, drawFlags, Colour());
        return;
    }
    // Buffer 1, because vertices_ may already lie in buffer 0 and the clip reads one while writing
    // the other.
    eRGL_Vec3* work = primitive_.WorkBuffer(1, 2 * vertexCount_);
    if (work == nullptr)
        return;
    uint32_t n = vertexCount_;
    // The cast holds because each 3D mode leaves a stride of 12, the layout of eRGL_Vec3.
    if (eRGL_ClipPolygonDepth(reinterpret_cast<const eRGL_Vec3*>(vertices_), work, n, true) == 0)
        return;
    eRGL_ProjectVertices(primitive_, bitmap_.projection, bitmap_.origin, bitmap_.nearZ, bitmap_.farZ, work, work, n);
    if (cullMode_ != 0) {
        // The opposite sense of the triangles' test.
        const bool negative = eRGL_HasNegativeArea(n, work);
        if (!((negative && cullMode_ == 1) || (!negative && cullMode_ == 2)))
            return;
    }
    bitmap_.DrawPolygonStrided(work, n, kPolygonStride, drawFlags, Colour());
}

// Flat dots share the colour and radius of the render states; projected ones may vary in both.
void PrimitiveDraw::Dots()
{
    uint32_t colour = Colour();
    for (uint32_t k = 0; k < vertexCount_; ++k) {
        const eRGL_Vec3 v = Vertex(k);
        if (!is3D_) {
            bitmap_.DrawDot(v.x, v.y, radius_, Colour(), passFlags_);
            continue;
        }
        // A vertex beyond the colour stream keeps the colour of the dot before it, so the variable
        // lives outside the loop.
        if (colours_.Has(k))
            colour = static_cast<uint32_t>(colours_.At(k));
        eRGL_Vec2 at{};
        int32_t scale = 0;
        // The scale is requested only when the radius depends on it. A point that cannot be
        // projected is left out.
        if (!eRGL_ProjectPoint(bitmap_, v, at, distanceScaling_ ? &scale : nullptr))
            continue;
        const int32_t radius = distanceScaling_ ? eRGL_FixMul(scale, distanceScale_) : radius_;
        bitmap_.DrawDot(at.x, at.y, radius, colour, passFlags_);
    }
}

// One edge between two vertex numbers, used for indexed lines and outlines. It leaves the pattern
// phase alone; only Polylines carries that along.
void PrimitiveDraw::Segment(uint32_t a, uint32_t b, uint32_t colour, uint32_t lineFlags)
{
    eRGL_Vec3 p = Vertex(a), q = Vertex(b);
    if (!is3D_) {
        bitmap_.DrawLine({p.x, p.y}, {q.x, q.y}, colour, lineFlags, width_, width_);
        return;
    }
    // The clip moves p and q onto the depth range, so the projection and the widths below belong
    // to the visible ends.
    if (eRGL_ClipSegmentDepth(p, q) == 0)
        return;
    eRGL_Vec2 from{}, to{};
    int32_t s0 = 0, s1 = 0;
    if (!eRGL_ProjectPoint(bitmap_, p, from, &s0) || !eRGL_ProjectPoint(bitmap_, q, to, &s1))
        return;
    // Each end has its own width, so a line running away from the viewer tapers.
    const int32_t w0 = distanceScaling_ ? eRGL_FixMul(s0, distanceScale_) : width_;
    const int32_t w1 = distanceScaling_ ? eRGL_FixMul(s1, distanceScale_) : width_;
    bitmap_.DrawLine(from, to, colour, lineFlags, w0, w1);
}

// Three edges per triangle, all in that triangle's colour. An edge shared by neighbours in a strip
// or fan is drawn once for each of them.
void PrimitiveDraw::Outlines(uint32_t code, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t index[3];
        if (!ElementIndices(code, k, index))
            continue;
        const uint32_t colour = ColourOf(k);
        if (code == kLineList) {
            Segment(index[0], index[1], colour, lineFlags_);
            continue;
        }
        Segment(index[2], index[0], colour, lineFlags_);
        Segment(index[0], index[1], colour, lineFlags_);
        Segment(index[1], index[2], colour, lineFlags_);
    }
}

// Joins the vertices in stream order, which allows caps and a running pattern. In 3D the pattern
// has to advance by the full length of each segment, hidden parts included, or it would jump when
// part of the line is clipped.
void PrimitiveDraw::Polylines(uint32_t code)
{
    const uint32_t n = vertexCount_;
    if (n < 2)
        return;
    const bool closed = code == kClosedPolyline;
    const bool joinsAround = closed && (flags_ & eRGL_DRAWPRIM_JOINS) != 0;
    // A closed line has one segment more than an open one: 4 vertices give 4 segments instead of
    // 3.
    const uint32_t segments = closed ? n : n - 1;
    // Stays true until a segment has really been drawn, so the start cap passes to the first one
    // that survives the clip and projection.
    bool first = true;
    for (uint32_t j = 0; j < segments; ++j) {
        // The closing segment comes first.
        const uint32_t a = closed ? (j == 0 ? n - 1 : j - 1) : j;
        const uint32_t b = closed ? (j == 0 ? 0 : j) : j + 1;
        const bool last = j + 1 == segments;
        uint32_t lineFlags = lineFlags_;
        // Caps are added only to solid lines. A joined closed line gets one at every segment end
        // and so needs no separate first or last cap.
        if (!patterned_) {
            if (joinsAround) {
                lineFlags |= eRGL_LINE_CAPEND;
            } else {
                if (first && (flags_ & eRGL_DRAWPRIM_CAP_FIRST) != 0)
                    lineFlags |= eRGL_LINE_CAPSTART;
                // The last segment answers to its own flag, so joins can be capped while the free
                // end is not, and the other way round.
                if ((flags_ & (last ? eRGL_DRAWPRIM_CAP_LAST : eRGL_DRAWPRIM_JOINS)) != 0)
                    lineFlags |= eRGL_LINE_CAPEND;
            }
        }
        const eRGL_Vec3 pa = Vertex(a), pb = Vertex(b);
        if (!is3D_) {
            bitmap_.DrawLine({pa.x, pa.y}, {pb.x, pb.y}, Colour(), lineFlags, width_, width_);
            first = false;
            continue;
        }

        eRGL_Vec3 p = pa, q = pb;
        int32_t t0 = 0, t1 = 0;
        // t0 and t1 receive the shares of the segment cut off at its start and end, in 16.16.
        const int32_t result = eRGL_ClipSegmentDepthParams(p, q, t0, t1);
        const int32_t h = heights_.Has(a) ? heights_.At(a) : states_.GetInt(eRGL_RS_LINE_PATTERN_LENGTH_COPY);
        if (result == 0) {
            // The pattern moves on over the hidden segment so that it stays on the line.
            if (patterned_)
                AddPhase(eRGL_FixMul(states_.GetInt(eRGL_RS_LINE_PATTERN_SCALE), h));
            continue;
        }
        if (joinsAround && !patterned_ && result == 3)
            lineFlags |= eRGL_LINE_CAPSTART;
        int32_t s = 0;
        if (patterned_) {
            // The pattern advance of the whole segment. With scale 2.0, h = 8.0 and a quarter cut
            // from each end, s is 16.0: the phase moves by 4.0 before the draw, the length is set
            // to the visible 4.0, and the phase moves by 4.0 again afterwards.
            s = eRGL_FixMul(states_.GetInt(eRGL_RS_LINE_PATTERN_SCALE), h);
            AddPhase(eRGL_FixMul(s, t0));
            states_.SetInt(eRGL_RS_LINE_PATTERN_LENGTH_COPY, eRGL_FixMul(Wrap(int64_t{eRGL_ONE} - t0 - t1), h));
        }
        eRGL_Vec2 from{}, to{};
        int32_t s0 = 0, s1 = 0;
        if (eRGL_ProjectPoint(bitmap_, p, from, &s0) && eRGL_ProjectPoint(bitmap_, q, to, &s1)) {
            const int32_t w0 = distanceScaling_ ? eRGL_FixMul(s0, distanceScale_) : width_;
            const int32_t w1 = distanceScaling_ ? eRGL_FixMul(s1, distanceScale_) : width_;
            bitmap_.DrawLine(from, to, Colour(), lineFlags, w0, w1);
            first = false;
        }
        // Has to follow the draw: added earlier, the cut tail would shift the pattern on the
        // visible part.
        if (patterned_ && t1 != 0)
            AddPhase(eRGL_FixMul(s, t1));
    }
}

// Common end of the entry points. A new PrimitiveDraw for each call means no stream pointer or
// colour survives from the previous primitive.
void Draw(eRGL_Bitmap& bitmap, eRGL_Primitive* primitive, uint32_t mode, const eRGL_Mat3* m3, const eRGL_Vec3* t3,
          const eRGL_Mat2* m2, const eRGL_Vec2* t2, uint32_t flags)
{
    eRGL_RenderState* states = bitmap.RenderStates();
    // Colours, widths and texturing come from the owning screen's render states.
    if (primitive == nullptr || states == nullptr)
        return;
    PrimitiveDraw(bitmap, *primitive, *states).Run(mode, m3, t3, m2, t2, flags);
}

// 3D: transformed positions from a 3D transformation, or, without valid ones, 3D positions.
bool Counts3D(const eRGL_Primitive& primitive)
{
    // A valid transformed stream decides by its status bits, whatever the format of the positions:
    // 2D positions that went through Transform count as 3D.
    if (primitive.TransformedValid())
        return (primitive.Status() & eRGL_PRIM_TRANSFORMED_VALID) == eRGL_PRIM_TRANSFORMED_3D;
    return primitive.Is3D();
}

} // namespace

// Differences are cut to 8 fraction bits, so their product comes out in whole square pixels. For
// (0,0), (10,0), (0,10) that is 2560 * 2560 >> 16 = 100. In full 16.16 an edge value of 300 * 300
// = 90000 would not fit. Very small triangles can come out as 0.
int32_t eRGL_EdgeValue(const eRGL_Vec3& a, const eRGL_Vec3& b, const eRGL_Vec3& c)
{
    auto d = [](int32_t p, int32_t q) { return static_cast<int32_t>((int64_t{p} - q) >> 8); };
    return Wrap(int64_t{eRGL_FixMul(d(b.x, a.x), d(c.y, a.y))} - eRGL_FixMul(d(b.y, a.y), d(c.x, a.x)));
}

// Always starts from the original positions, even if the primitive holds a valid transformed
// stream, and leaves that stream as it is.
void eRGL_Bitmap::DrawPrimitive(eRGL_Primitive* primitive, const eRGL_Mat3& matrix, const eRGL_Vec3& translation,
                                uint32_t flags)
{
    if (primitive == nullptr)
        return;
    Draw(*this, primitive, primitive->Is3D() ? kMatrix3D : kMatrix2D, &matrix, &translation, nullptr, nullptr, flags);
}

// Stays flat from start to end: no depth clip and no projection.
void eRGL_Bitmap::DrawPrimitive2D(eRGL_Primitive* primitive, const eRGL_Mat2& matrix, const eRGL_Vec2& translation,
                                  uint32_t flags)
{
    if (primitive == nullptr)
        return;
    if (primitive->Is3D()) {
        eRGL_REPORT_AT(kSource, 455, "eRGL: 3D-Coords and 2D-rotation/rranslation is not supported");
        return;
    }
    Draw(*this, primitive, kFlatMatrix, nullptr, nullptr, &matrix, &translation, flags);
}

// Takes the vertices as they stand, preferring a valid transformed stream. The null matrices are
// fine because none of these four modes reaches the matrix code.
void eRGL_Bitmap::DrawPreparedPrimitive(eRGL_Primitive* primitive, uint32_t flags)
{
    if (primitive == nullptr)
        return;
    const bool transformed = primitive->TransformedValid();
    uint32_t mode;
    if (Counts3D(*primitive))
        mode = transformed ? kProjectedTransformed : kProjectedPositions;
    else
        mode = transformed ? kFlatTransformed : kFlatPositions;
    Draw(*this, primitive, mode, nullptr, nullptr, nullptr, nullptr, flags);
}

// Forwards to the current draw buffer and, like the two methods below, draws nothing while there
// is none.
void eRGL_Screen::DrawPrimitive(eRGL_Primitive* primitive, const eRGL_Mat3& matrix, const eRGL_Vec3& translation,
                                uint32_t flags)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->DrawPrimitive(primitive, matrix, translation, flags);
}

void eRGL_Screen::DrawPrimitive2D(eRGL_Primitive* primitive, const eRGL_Mat2& matrix, const eRGL_Vec2& translation,
                                  uint32_t flags)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->DrawPrimitive2D(primitive, matrix, translation, flags);
}

void eRGL_Screen::DrawPreparedPrimitive(eRGL_Primitive* primitive, uint32_t flags)
{
    if (eRGL_Bitmap* buffer = GetDrawBuffer())
        buffer->DrawPreparedPrimitive(primitive, flags);
}
