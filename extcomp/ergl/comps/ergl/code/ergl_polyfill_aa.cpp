#include "extcomp/ergl/comps/ergl/code/ergl_polyfill_aa.h"

#include <cmath>
#include <cstring>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_math.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_scratch.h"

static_assert(sizeof(eRGL_AAEdge) <= eRGL_ScratchAAEdgeSize);
static_assert(sizeof(eRGL_AAEdge*) <= eRGL_ScratchWordSize);

const uint32_t eRGL_AARowMasks[16] = {0x3fffffff, 0x3fffffde, 0x3fff7bde, 0x3def7bde, 0x3def7b9c, 0x3def739c,
                                      0x3dce739c, 0x39ce7398, 0x39ce6318, 0x398c6318, 0x318c6310, 0x318c4210,
                                      0x31884210, 0x21084210, 0x21084000, 0x21000000};

namespace {

// The edge tables. An entry stands for an edge line whose unit normal u (pointing away from
// the entry's side) and whose distance from the pixel centre the octant, class and position
// give: sin(phi) = class / 20 is the minor component of u, cos(phi) = sqrt(1 - sin^2) the
// major one; octants 1 and 3 have u = (-cos, -+sin), octants 0 and 2 u = (-sin, -+cos), the
// sign + for octants 2 and 3. Position p puts the line at (p - 16) / 20 pixel from the centre
// (the fill's distances are 1.25 times the true ones, 16 positions per unit). A point at
// offset o from the pixel centre is on the entry's side when
//     (p - 16) / 16 < -1.25 u . o.
//
// Masks: the 30 samples by that test. Samples exactly on the line (classes 0 and 12 only)
// follow the device where its rows show them (kDeviceTies) and are outside elsewhere; the
// device's choices follow no rule of the geometry.
//
// Coverage: 255 x the share of the 256 points (i / 16, j / 16), i, j = 0..15, of the lattice
// from the pixel's corner that the test puts on the side (points on the line outside),
// rounded down. That is the device's row (16 levels for a horizontal edge: 255, 239, ... 15,
// 0), keeps positions 0-1 at 255 and 29-31 at 0 for every octant and class, and stays within
// 17 of 255 x the true area elsewhere.
struct DeviceTie {
    uint8_t octants; // bit per octant
    uint8_t position;
    uint8_t bit;
    bool inside;
};

constexpr DeviceTie kDeviceTies[] = {
    {0x1, 7, 5, true}, {0x1, 9, 20, false}, {0x1, 25, 24, false}, {0xA, 5, 4, true},
    {0xA, 7, 1, true}, {0xA, 9, 8, false},  {0xA, 23, 27, true},
};

struct Normal {
    double x;
    double y;
};

Normal UnitNormal(int octant, int cls)
{
    const double s = cls / 20.0;
    const double c = std::sqrt(1.0 - s * s);
    const double sign = octant >= 2 ? 1.0 : -1.0;
    if (octant == 1 || octant == 3)
        return {-c, sign * s};
    return {-s, sign * c};
}

// > 0 on the entry's side, 0 (within rounding) on the line.
double SideOf(int position, const Normal& u, double ox, double oy)
{
    const double v = -1.25 * (u.x * ox + u.y * oy) - (position - 16) / 16.0;
    return std::fabs(v) < 1e-9 ? 0.0 : v;
}

bool SampleOnSide(int octant, int position, int bit, double side)
{
    if (side != 0.0)
        return side > 0.0;
    for (const DeviceTie& tie : kDeviceTies)
        if ((tie.octants >> octant & 1) != 0 && tie.position == position && tie.bit == bit)
            return tie.inside;
    return false;
}

struct Tables {
    std::array<uint32_t, 2048> masks;
    std::array<uint8_t, 2048> coverage;
};

Tables BuildTables()
{
    Tables t{};
    for (int octant = 0; octant < 4; ++octant) {
        for (int cls = 0; cls < 16; ++cls) {
            const Normal u = UnitNormal(octant, cls);
            for (int position = 0; position < 32; ++position) {
                uint32_t mask = 0;
                for (int bit = 0; bit < 30; ++bit) {
                    const int a = bit / 5, c = bit % 5;
                    const double ox = (2.5 + 5 * a - c) / 30.0 - 0.5, oy = (0.5 + a + 6 * c) / 30.0 - 0.5;
                    if (SampleOnSide(octant, position, bit, SideOf(position, u, ox, oy)))
                        mask |= 1u << bit;
                }
                int inside = 0;
                for (int i = 0; i < 16; ++i)
                    for (int j = 0; j < 16; ++j)
                        inside += SideOf(position, u, i / 16.0 - 0.5, j / 16.0 - 0.5) > 0.0 ? 1 : 0;
                const int index = octant * 512 + cls * 32 + position;
                t.masks[index] = mask;
                t.coverage[index] = static_cast<uint8_t>(inside * 255 / 256);
            }
        }
    }
    return t;
}

const Tables& AATables()
{
    static const Tables tables = BuildTables();
    return tables;
}

constexpr int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

eRGL_Vec2 ReadPoint(const void* points, uint32_t stride, uint32_t i)
{
    eRGL_Vec2 p;
    std::memcpy(&p, static_cast<const uint8_t*>(points) + static_cast<size_t>(i) * stride, sizeof p);
    return p;
}

int32_t Column(int32_t x)
{
    return x >> 16;
}

int32_t Abs(int32_t v)
{
    return v < 0 ? Wrap(-int64_t{v}) : v;
}

// After the edge in the list whose first column is the last one not above the edge's own.
void InsertByFirstColumn(eRGL_AAEdge*& list, eRGL_AAEdge* edge)
{
    eRGL_AAEdge** link = &list;
    while (*link != nullptr && (*link)->firstColumn <= edge->firstColumn)
        link = &(*link)->activeNext;
    edge->activeNext = *link;
    *link = edge;
}

uint32_t ToggleMask(const eRGL_AAEdge& e)
{
    switch (e.kind & 3) {
    case 0:
        return eRGL_AA_FULL_MASK;
    case eRGL_AA_FIRST_ROW:
        return e.topMask;
    case eRGL_AA_LAST_ROW:
        return e.bottomMask;
    default:
        return e.topMask & e.bottomMask;
    }
}

uint32_t Position(const eRGL_AAEdge& e)
{
    return (static_cast<uint32_t>(e.distance) >> 22) & 31;
}

uint32_t MaskedEntry(const eRGL_AAEdge& e, uint32_t position)
{
    uint32_t s = AATables().masks[static_cast<uint32_t>(e.tableBase) + position];
    if ((e.kind & eRGL_AA_FIRST_ROW) != 0)
        s &= e.topMask;
    if ((e.kind & eRGL_AA_LAST_ROW) != 0)
        s &= e.bottomMask;
    return s;
}

} // namespace

const std::array<uint32_t, 2048>& eRGL_AAMaskTable()
{
    return AATables().masks;
}

const std::array<uint8_t, 2048>& eRGL_AACoverageTable()
{
    return AATables().coverage;
}

bool BuildAAEdges(int32_t clipBottom, int32_t clipRight, eRGL_AAEdge* edges, const void* points, uint32_t stride,
                  eRGL_AAEdge** buckets, int32_t& firstRow, int32_t& lastBucketRow, uint32_t count)
{
    firstRow = 0x7FFF;
    lastBucketRow = -1;
    if (count == 0)
        return false;
    const int64_t xMax = (int64_t{clipRight} + 1) * 65536;
    const int64_t yMax = (int64_t{clipBottom} + 1) * 65536;
    const int32_t xClamp = eRGL_TruncToInt((static_cast<float>(clipRight) + 0.99f) * 65536.0f);
    auto outside = [&](const eRGL_Vec2& p) { return p.x < 0 || p.x > xMax || p.y < 0 || p.y > yMax; };
    auto clamped = [&](eRGL_Vec2 p) {
        if (p.x > xClamp)
            p.x = xClamp;
        return p;
    };

    // The starting vertex is checked before any edge reaches a bucket.
    eRGL_Vec2 previous = ReadPoint(points, stride, count - 1);
    if (outside(previous))
        return false;
    previous = clamped(previous);
    uint32_t made = 0;
    for (uint32_t i = 0; i < count; ++i) {
        eRGL_Vec2 current = ReadPoint(points, stride, i);
        if (outside(current))
            return false;
        current = clamped(current);
        if (current.x == previous.x && current.y == previous.y)
            continue;
        const eRGL_Vec2 upper = current.y <= previous.y ? current : previous;
        const eRGL_Vec2 lower = current.y <= previous.y ? previous : current;
        previous = current;

        eRGL_AAEdge& e = edges[made++];
        const int32_t dx = lower.x - upper.x;
        const int32_t dy = lower.y - upper.y;
        // d = 0.8 x the length, rounded up (0xCCCD): the normal then never exceeds 1.25, so an
        // edge on a pixel boundary starts its position exactly (a vertical edge at an integer x
        // is at position 6 from the next pixel centre, not one below it).
        const int32_t length = eRGL_Vec2Length(dx, dy);
        int32_t d = eRGL_FixMul(length, 0xCCCD);
        int32_t nx = 0, ny = eRGL_ONE;
        if (length != 0) {
            if (d == 0)
                d = length;
            nx = Wrap((-int64_t{dy} * 65536) / d);
            ny = Wrap((int64_t{dx} * 65536) / d);
        }
        e.topMask = eRGL_AARowMasks[(upper.y >> 12) & 15];
        e.bottomMask = eRGL_AARowMasks[(lower.y >> 12) & 15] ^ eRGL_AA_FULL_MASK;
        e.lastRow = lower.y >> 16;
        e.lowerX = lower.x;
        const int32_t row = upper.y >> 16;
        if (row == e.lastRow) {
            e.kind = eRGL_AA_FIRST_ROW | eRGL_AA_LAST_ROW;
            e.slope = upper.x > lower.x ? -eRGL_ONE : eRGL_ONE;
            e.nextX = lower.x;
            e.firstColumn = Column(upper.x < lower.x ? upper.x : lower.x);
            e.lastColumn = Column(upper.x < lower.x ? lower.x : upper.x);
        } else {
            e.kind = eRGL_AA_FIRST_ROW;
            e.slope = Wrap((int64_t{dx} * 65536) / dy);
            e.nextX = Wrap(upper.x + ((int64_t{eRGL_ONE - (upper.y & 0xFFFF)} * e.slope) >> 16));
            const int32_t far = Column(e.nextX) < 0 ? 0 : Column(e.nextX);
            e.firstColumn = e.slope > 0 ? Column(upper.x) : far;
            e.lastColumn = e.slope > 0 ? far : Column(upper.x);
        }
        // Rounding never moves the extent off the clip rectangle's columns.
        if (e.lastColumn > clipRight)
            e.lastColumn = clipRight;
        if (e.firstColumn > e.lastColumn)
            e.firstColumn = e.lastColumn;

        const int32_t distance = Wrap(int64_t{eRGL_FixMul(nx, (e.firstColumn << 16) + 0x8000 - upper.x)} +
                                      eRGL_FixMul(ny, (row << 16) + 0x8000 - upper.y));
        e.distance = Wrap((int64_t{distance} + eRGL_ONE) * 1024);
        e.xStep = Wrap(int64_t{nx} * 1024);
        e.yStep = Wrap(int64_t{ny} * 1024);
        // Edges far shorter than a pixel get normals longer than 1.25 from the rounded length;
        // their class is kept inside the tables.
        int32_t cls = (Abs(nx) < Abs(ny) ? Abs(nx) : Abs(ny)) >> 12;
        if (cls > 15)
            cls = 15;
        const int32_t octant = (Abs(nx) > Abs(ny) ? 1 : 0) + (ny >= 0 ? 2 : 0);
        e.tableBase = octant * 512 + cls * 32;
        e.activeNext = nullptr;
        e.bucketNext = buckets[row];
        buckets[row] = &e;
        if (row < firstRow)
            firstRow = row;
        if (row > lastBucketRow)
            lastBucketRow = row;
    }
    return firstRow <= clipBottom && made >= 3 && firstRow != 0x7FFF;
}

template <class Dst>
void FillPolygonAA(eRGL_Bitmap& bitmap, const void* points, uint32_t count, uint32_t stride, uint32_t colour,
                   uint8_t alpha)
{
    using Pixel = typename Dst::Pixel;
    if (points == nullptr || count == 0 || stride < sizeof(eRGL_Vec2) || bitmap.pixels == nullptr ||
        bitmap.height > UINT32_MAX - 2)
        return;
    const uint32_t bucketCount = bitmap.height + 2;
    auto** buckets = eRGL_ScratchWords.Get<eRGL_AAEdge*>(bucketCount);
    if (buckets == nullptr)
        return;
    auto* edges = eRGL_ScratchAAEdges.Get<eRGL_AAEdge>(count);
    if (edges == nullptr)
        return;
    const int32_t clipBottom = bitmap.clip.y1, clipRight = bitmap.clip.x1;
    int32_t firstRow = 0, lastBucketRow = -1;
    if (!BuildAAEdges(clipBottom, clipRight, edges, points, stride, buckets, firstRow, lastBucketRow, count)) {
        std::memset(buckets, 0, sizeof(eRGL_AAEdge*) * bucketCount);
        return;
    }

    const Tables& tables = AATables();
    const auto value = static_cast<Pixel>(colour);
    auto put = [&](Pixel& p, uint32_t coverage) {
        if (alpha != 255)
            coverage = (alpha * coverage) >> 8;
        coverage &= 0xFF;
        if (coverage == 255)
            p = value;
        else if (coverage != 0)
            p = Dst::BlendPixel(p, value, coverage);
    };

    eRGL_AAEdge* active = nullptr;
    int32_t row = firstRow;
    for (; row <= clipBottom; ++row) {
        for (eRGL_AAEdge* e = buckets[row]; e != nullptr;) {
            eRGL_AAEdge* next = e->bucketNext;
            InsertByFirstColumn(active, e);
            e = next;
        }
        buckets[row] = nullptr;
        if (active == nullptr)
            break;

        Pixel* line =
            reinterpret_cast<Pixel*>(static_cast<uint8_t*>(bitmap.pixels) + static_cast<intptr_t>(row) * bitmap.pitch);
        uint32_t m = 0, q = 0;
        eRGL_AAEdge* e = active;
        int32_t column = e->firstColumn;
        while (e != nullptr) {
            if (column < e->firstColumn) {
                // Between edges the pixels are all in or all out.
                if (m != 0) {
                    for (int32_t c = column; c < e->firstColumn; ++c) {
                        if (alpha == 255)
                            line[c] = value;
                        else
                            line[c] = Dst::BlendPixel(line[c], value, alpha);
                    }
                }
                column = e->firstColumn;
            }
            bool shared = false;
            for (eRGL_AAEdge* f = e->activeNext; f != nullptr && f->firstColumn <= column; f = f->activeNext) {
                if (f->lastColumn >= column) {
                    shared = true;
                    break;
                }
            }
            if (column == e->lastColumn)
                m ^= ToggleMask(*e);
            const uint32_t position = Position(*e);
            e->distance = Wrap(int64_t{e->distance} + e->xStep);
            uint32_t coverage;
            if (!shared && (e->kind & eRGL_AA_SHARED) == 0) {
                coverage =
                    tables.coverage[static_cast<uint32_t>(e->tableBase) + (q != 0 ? (32 - position) & 31 : position)];
            } else if (!shared) {
                coverage = eRGL_AAAlphaFromCount[PopCount30(MaskedEntry(*e, position) ^ q)];
            } else {
                uint32_t s = MaskedEntry(*e, position);
                e->kind |= eRGL_AA_SHARED;
                for (eRGL_AAEdge* f = e->activeNext; f != nullptr && f->firstColumn <= column; f = f->activeNext) {
                    if (column > f->lastColumn)
                        continue;
                    s ^= MaskedEntry(*f, Position(*f));
                    f->kind |= eRGL_AA_SHARED;
                    f->distance = Wrap(int64_t{f->distance} + f->xStep);
                    if (column == f->lastColumn)
                        m ^= ToggleMask(*f);
                }
                coverage = eRGL_AAAlphaFromCount[PopCount30(s ^ q)];
            }
            put(line[column], coverage);
            q = m;
            while (e != nullptr && e->lastColumn <= column)
                e = e->activeNext;
            ++column;
        }

        // On to the next row: the extent runs from where this row's part ended to where the
        // next row's part ends.
        for (eRGL_AAEdge** link = &active; *link != nullptr;) {
            eRGL_AAEdge* edge = *link;
            if (edge->lastRow <= row) {
                *link = edge->activeNext;
                continue;
            }
            const int32_t oldFirst = edge->firstColumn, oldLast = edge->lastColumn;
            int32_t far;
            if (edge->lastRow == row + 1) {
                edge->kind = eRGL_AA_LAST_ROW;
                far = Column(edge->lowerX);
            } else {
                edge->kind = 0;
                edge->nextX = Wrap(int64_t{edge->nextX} + edge->slope);
                far = Column(edge->nextX) < 0 ? 0 : Column(edge->nextX);
            }
            if (far > clipRight)
                far = clipRight;
            if (edge->slope > 0) {
                if (far < oldLast)
                    far = oldLast;
                edge->firstColumn = oldLast;
                edge->lastColumn = far;
                edge->distance = Wrap(int64_t{edge->distance} + edge->yStep - edge->xStep);
            } else {
                if (far > oldFirst)
                    far = oldFirst;
                edge->firstColumn = far;
                edge->lastColumn = oldFirst;
                edge->distance =
                    Wrap(int64_t{edge->distance} + edge->yStep - (int64_t{oldLast} - far + 1) * edge->xStep);
            }
            link = &edge->activeNext;
        }

        for (eRGL_AAEdge* edge = active; edge != nullptr && edge->activeNext != nullptr;) {
            eRGL_AAEdge* successor = edge->activeNext;
            if (successor->firstColumn < edge->firstColumn) {
                edge->activeNext = successor->activeNext;
                InsertByFirstColumn(active, successor);
            } else {
                edge = successor;
            }
        }
        if (active == nullptr) {
            ++row;
            break;
        }
    }
    // Every bucket the walk did not reach is emptied for the next fill.
    for (int32_t r = row < 0 ? 0 : row; r <= lastBucketRow && r < static_cast<int32_t>(bucketCount); ++r)
        buckets[r] = nullptr;
}

template void FillPolygonAA<eRGL_RGB32>(eRGL_Bitmap&, const void*, uint32_t, uint32_t, uint32_t, uint8_t);
template void FillPolygonAA<eRGL_RGB565>(eRGL_Bitmap&, const void*, uint32_t, uint32_t, uint32_t, uint8_t);
