/*
 * Draws filled polygons into a colour bitmap. eRGL_FillPolygon reads the render states, grows the
 * outline if asked, clips it and hands the vertices to a textured, anti-aliased or solid fill. The
 * solid fill passes a sink to eRGL_ScanPolygon, which turns the outline into edges, finds the
 * local tops and walks down row by row, sending spans to the sink. The clip window must be set
 * before eRGL_ClipPolygon runs, and growth must come before clipping. Clipped vertices and scan
 * records live in scratch pools, so they are only good until those pools are used again.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"

#include <cstring>

#include "extcomp/ergl/comps/ergl/code/ergl_polyfill_aa.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polyfill_tex.h"
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"
#include "extcomp/ergl/comps/ergl/code/ergl_scratch.h"

namespace {

// Each thread clips with its own window: every polygon and wide line sets it before use.
thread_local eRGL_ClipWindow g_window{};

// Copying the bytes lets a vertex sit at any stride and alignment; whatever follows y is not read.
eRGL_Vec2 ReadPoint(const void* points, uint32_t stride, uint32_t i)
{
    eRGL_Vec2 p;
    std::memcpy(&p, static_cast<const uint8_t*>(points) + static_cast<size_t>(i) * stride, sizeof p);
    return p;
}

// Only the eight bytes of x and y are replaced, so a z behind them survives.
void WritePoint(void* points, uint32_t stride, uint32_t i, const eRGL_Vec2& p)
{
    std::memcpy(static_cast<uint8_t*>(points) + static_cast<size_t>(i) * stride, &p, sizeof p);
}

// Differences and sums of coordinates far apart wrap like the device's 32-bit registers
// instead of overflowing.
constexpr int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// ---- Polygon clipper ----------------------------------------------------------------------

enum class Side { Top, Bottom, Left, Right };

// The boundary itself counts as inside. An edge that leaves from a vertex exactly on it yields a
// crossing equal to that vertex; in a solid fill BuildEdges drops the resulting zero-height edge.
bool Inside(Side side, const eRGL_Vec2& p)
{
    switch (side) {
    case Side::Top:
        return p.y >= g_window.yMin;
    case Side::Bottom:
        return p.y <= g_window.yMax;
    case Side::Left:
        return p.x >= g_window.xMin;
    case Side::Right:
    default:
        return p.x <= g_window.xMax;
    }
}

// The crossing of the edge from a to b with the boundary; the parameter is 16.16 of the edge.
eRGL_Vec2 Cross(Side side, const eRGL_Vec2& a, const eRGL_Vec2& b)
{
    if (side == Side::Top || side == Side::Bottom) {
        const int32_t boundary = side == Side::Top ? g_window.yMin : g_window.yMax;
        // The two ends lie on different sides, so their y differ and the divisor is not 0. From
        // (0, 0) to (4.0, 2.0) with the boundary at 1.0, t is 32768, one half, and x becomes 2.0.
        // The boundary is returned unrounded, so the new point counts as inside for this side.
        const int64_t t = ((int64_t{boundary} - a.y) * 65536) / (int64_t{b.y} - a.y);
        return {Wrap(a.x + ((t * (int64_t{b.x} - a.x)) >> 16)), boundary};
    }
    const int32_t boundary = side == Side::Left ? g_window.xMin : g_window.xMax;
    const int64_t t = ((int64_t{boundary} - a.x) * 65536) / (int64_t{b.x} - a.x);
    return {boundary, Wrap(a.y + ((t * (int64_t{b.y} - a.y)) >> 16))};
}

// One Sutherland-Hodgman pass; the destination holds 2 * n points (each edge emits at most
// two). Answers the number emitted.
uint32_t ClipPass(Side side, const void* source, uint32_t stride, uint32_t n, eRGL_Vec2* destination)
{
    uint32_t out = 0;
    // Starting from the last vertex makes the closing edge the first one tested. n must be at
    // least 1, or n - 1 would wrap.
    eRGL_Vec2 previous = ReadPoint(source, stride, n - 1);
    bool previousIn = Inside(side, previous);
    for (uint32_t i = 0; i < n; ++i) {
        const eRGL_Vec2 current = ReadPoint(source, stride, i);
        const bool currentIn = Inside(side, current);
        // The crossing goes out before the current vertex, which keeps the output in outline
        // order.
        if (previousIn != currentIn)
            destination[out++] = Cross(side, previous, current);
        if (currentIn)
            destination[out++] = current;
        previous = current;
        previousIn = currentIn;
    }
    return out;
}

// ---- Winding and outline growth -------------------------------------------------------------

bool NegativeArea(const void* points, uint32_t stride, uint32_t count)
{
    if (count < 3)
        return false;
    // Twice the signed area in whole pixels. The square (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 +
    // 1 + 0 = 2, the reverse order to -2. Fractions are cut off first, so an outline within one
    // pixel sums to 0 and counts as not negative.
    int64_t sum = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t x = ReadPoint(points, stride, i).x >> 16;
        const int32_t next = ReadPoint(points, stride, i + 1 < count ? i + 1 : 0).y >> 16;
        const int32_t before = ReadPoint(points, stride, i > 0 ? i - 1 : count - 1).y >> 16;
        sum += int64_t{x} * (int64_t{next} - before);
    }
    return sum < 0;
}

eRGL_Vec2 UnitDirection(const eRGL_Vec2& from, const eRGL_Vec2& to)
{
    const eRGL_Vec2 d{Wrap(int64_t{to.x} - from.x), Wrap(int64_t{to.y} - from.y)};
    eRGL_Vec2 u;
    eRGL_Vec2Normalize(d, u, 0);
    return u;
}

// ---- Scan conversion --------------------------------------------------------------------

struct ScanEdge {
    int32_t topX;
    int32_t topY;
    int32_t bottomX;
    int32_t bottomY;
    int32_t dx;
    int32_t rowX;     // x used on the current row
    int32_t currentX; // x at the next row's sampling point
    int32_t firstSampleY;
    int32_t slope;
    uint8_t direction; // 1: the outline runs upwards along the edge
};

// A local top, where an upward edge meets a downward one; two active records start from it.
struct StartRecord {
    int16_t row;
    ScanEdge* arriving;
    ScanEdge* leaving;
    StartRecord* next;
};

// One side of the outline on its way down from a local top. The record stays in the list while its
// edge is replaced by the next one of the chain.
struct ActiveRecord {
    ActiveRecord* next;
    ScanEdge* edge;
    // The first row the edge no longer covers.
    int32_t endRow;
};

// A struct that outgrows its scratch size stops the build here.
static_assert(sizeof(ScanEdge) <= eRGL_ScratchEdgeSize);
static_assert(sizeof(StartRecord) <= eRGL_ScratchStartSize);
static_assert(sizeof(ActiveRecord) <= eRGL_ScratchActiveSize);

// The x of the current row never passes the edge's bottom x.
int32_t ClampToBottom(const ScanEdge& e, int32_t x)
{
    if (e.dx >= 0)
        return x > e.bottomX ? e.bottomX : x;
    return x < e.bottomX ? e.bottomX : x;
}

// Edge table in vertex order; answers the number of kept edges.
uint32_t BuildEdges(const void* points, uint32_t count, uint32_t stride, ScanEdge* edges)
{
    // Kept edges stay in outline order, so neighbours in this array are neighbours along the
    // outline with the skipped edges left out. eRGL_ScanPolygon relies on this to step from edge
    // to edge.
    uint32_t kept = 0;
    eRGL_Vec2 previous = ReadPoint(points, stride, count - 1);
    for (uint32_t i = 0; i < count; ++i) {
        const eRGL_Vec2 current = ReadPoint(points, stride, i);
        const int32_t px = Wrap(int64_t{previous.x} + eRGL_POLY_BIAS_X);
        // Half a pixel more puts the row centres on whole numbers, so y >> 16 changes exactly
        // where a centre is crossed.
        const int32_t py = Wrap(int64_t{previous.y} + eRGL_POLY_BIAS_Y);
        const int32_t cx = Wrap(int64_t{current.x} + eRGL_POLY_BIAS_X);
        const int32_t cy = Wrap(int64_t{current.y} + eRGL_POLY_BIAS_Y);
        previous = current;
        const int64_t dy = int64_t{cy} - py;
        // An edge that crosses no row centre, or less than 0.01 pixel high, draws nothing.
        if ((py >> 16) == (cy >> 16) || (dy <= 655 && dy >= -655))
            continue;
        ScanEdge& e = edges[kept++];
        const bool currentOnTop = cy < py;
        e.direction = currentOnTop ? 1 : 0;
        e.topX = currentOnTop ? cx : px;
        e.topY = currentOnTop ? cy : py;
        e.bottomX = currentOnTop ? px : cx;
        e.bottomY = currentOnTop ? py : cy;
        const int64_t dx = int64_t{e.bottomX} - e.topX;
        e.dx = Wrap(dx);
        // The row test above leaves bottomY greater than topY, so the divisor is positive. From
        // (1.0, 2.25) to (12.0, 5.0) the width is 11.0 and the height 2.75, which gives a slope of
        // 4.0 pixels per row.
        e.slope = Wrap((dx * 65536) / (int64_t{e.bottomY} - e.topY));
        // The next whole y below the biased top is the centre of the top's row. In the same
        // example 2.75 gives 3.0, the centre 2.5 of row 2 before the bias, and x moves by 4.0 *
        // 0.25 to 2.0 plus the bias. A top exactly on a centre starts with the row below that
        // centre.
        e.firstSampleY = Wrap(int64_t{e.topY & ~0xFFFF} + eRGL_ONE);
        e.currentX = ClampToBottom(e, Wrap(e.topX + ((int64_t{e.slope} * (int64_t{e.firstSampleY} - e.topY)) >> 16)));
        e.rowX = e.currentX;
    }
    return kept;
}

// Inserts before the first record whose row is not smaller.
void InsertStart(StartRecord*& list, StartRecord* record)
{
    // Walking a pointer to the link treats the head and the middle of the list alike. Among equal
    // rows the newer record goes first.
    StartRecord** link = &list;
    while (*link != nullptr && (*link)->row < record->row)
        link = &(*link)->next;
    record->next = *link;
    *link = record;
}

// Before the first record with a greater current x, or an equal one with a greater slope.
void InsertActiveByCurrentX(ActiveRecord*& list, ActiveRecord* record)
{
    const ScanEdge& e = *record->edge;
    ActiveRecord** link = &list;
    while (*link != nullptr) {
        const ScanEdge& other = *(*link)->edge;
        // Both x values belong to the row about to be drawn: active edges were stepped on the row
        // before, and a new edge starts at its first sample. On equal x the smaller slope goes
        // first because it lies further left on the rows below.
        if (other.currentX > e.currentX || (other.currentX == e.currentX && other.slope > e.slope))
            break;
        link = &(*link)->next;
    }
    record->next = *link;
    *link = record;
}

// Before the first record whose row x is not smaller.
void InsertActiveByRowX(ActiveRecord*& list, ActiveRecord* record)
{
    ActiveRecord** link = &list;
    while (*link != nullptr && (*link)->edge->rowX < record->edge->rowX)
        link = &(*link)->next;
    record->next = *link;
    *link = record;
}

} // namespace

void eRGL_SetClipWindow(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int32_t margin)
{
    g_window.xMin = xMin;
    g_window.yMin = yMin;
    g_window.xMax = xMax;
    g_window.yMax = yMax;
    // With xMax at 10.0 and a margin of 6, the limit is 11.0 less 6 / 65536. The polygon passes
    // read only xMin to yMax, not these limits or the corners.
    g_window.xLim = Wrap(int64_t{xMax} + eRGL_ONE - margin);
    g_window.yLim = Wrap(int64_t{yMax} + eRGL_ONE - margin);
    g_window.corner[0] = {xMin, g_window.yLim};
    g_window.corner[1] = {g_window.xLim, g_window.yLim};
    g_window.corner[2] = {xMin, yMin};
    g_window.corner[3] = {g_window.xLim, yMin};
}

// The reference shows later eRGL_SetClipWindow calls of the same thread; it is no snapshot.
const eRGL_ClipWindow& eRGL_GetClipWindow()
{
    return g_window;
}

const eRGL_Vec2* eRGL_ClipPolygon(const void* points, uint32_t count, uint32_t stride, uint32_t& outCount)
{
    outCount = 0;
    if (points == nullptr || count < 3 || stride < sizeof(eRGL_Vec2))
        return nullptr;
    static constexpr Side kPasses[] = {Side::Top, Side::Bottom, Side::Left, Side::Right};
    // A pass reads its input while it writes its output, so the two must be different buffers. The
    // fourth pass writes the second one, which is where the answer lies.
    eRGL_ScratchPool* const buffers[2] = {&eRGL_ScratchPointsA, &eRGL_ScratchPointsB};
    const void* source = points;
    uint32_t sourceStride = stride;
    uint32_t n = count;
    for (int pass = 0; pass < 4; ++pass) {
        // A concave outline can gain up to half its vertices in every pass, so the buffers are
        // sized for each pass's own input, never for the caller's count.
        if (n > UINT32_MAX / 2)
            return nullptr;
        // The check above keeps 2 * n from wrapping in 32 bits.
        eRGL_Vec2* destination = buffers[pass & 1]->Get<eRGL_Vec2>(2 * n);
        if (destination == nullptr)
            return nullptr;
        n = ClipPass(kPasses[pass], source, sourceStride, n, destination);
        if (n == 0)
            return nullptr;
        source = destination;
        sourceStride = sizeof(eRGL_Vec2);
    }
    if (n <= 2)
        return nullptr;
    outCount = n;
    return static_cast<const eRGL_Vec2*>(source);
}

bool eRGL_HasNegativeArea(uint32_t count, const eRGL_Vec2* points)
{
    return NegativeArea(points, sizeof(eRGL_Vec2), count);
}

bool eRGL_HasNegativeArea(uint32_t count, const eRGL_Vec3* points)
{
    return NegativeArea(points, sizeof(eRGL_Vec3), count);
}

void eRGL_GrowOutline(void* points, uint32_t stride, uint32_t count, uint32_t sideBits)
{
    if (points == nullptr || count == 0 || stride < sizeof(eRGL_Vec2))
        return;
    // A positive offset moves to the left of the direction of travel, which is outwards for an
    // outline that runs clockwise on the screen; a negative area flips the sign.
    int32_t offset;
    if ((sideBits & eRGL_POLY_GROW_RIGHT) != 0)
        offset = -eRGL_ONE;
    else if ((sideBits & eRGL_POLY_GROW_LEFT) != 0)
        offset = eRGL_ONE;
    else
        offset = NegativeArea(points, stride == 12 ? 12 : 8, count) ? -eRGL_ONE : eRGL_ONE;

    // Vertex p is the one just before i, so the edge from p to i supplies the normal that follows
    // p. That normal then becomes the preceding one for the next vertex.
    uint32_t p = count - 1;
    const eRGL_Vec2 u = UnitDirection(ReadPoint(points, stride, p), ReadPoint(points, stride, 0));
    // A direction of (1, 0) gives the normal (0, -1): up on the screen, to the left of the travel.
    eRGL_Vec2 previousNormal{u.y, -u.x};
    for (uint32_t i = 0; i < count; ++i) {
        eRGL_Vec2 moved = ReadPoint(points, stride, p);
        const eRGL_Vec2 d = UnitDirection(moved, ReadPoint(points, stride, i));
        const eRGL_Vec2 nextNormal{d.y, -d.x};
        eRGL_Vec2 bisector;
        // Unit components keep these plain sums near 2.0 at most, far from overflow. Normals (0,
        // -1) and (1, 0) give a bisector of about (0.707, -0.707), so a square corner moves one
        // pixel diagonally, not one pixel along each axis.
        eRGL_Vec2Normalize({previousNormal.x + nextNormal.x, previousNormal.y + nextNormal.y}, bisector, 0);
        moved.x = Wrap(int64_t{moved.x} + eRGL_FixMul(offset, bisector.x));
        moved.y = Wrap(int64_t{moved.y} + eRGL_FixMul(offset, bisector.y));
        WritePoint(points, stride, p, moved);
        previousNormal = nextNormal;
        p = i;
    }
}

bool eRGL_ScanPolygon(const void* points, uint32_t count, uint32_t stride, eRGL_PolygonScanSink& sink)
{
    // The UINT32_MAX test keeps count + 1 from wrapping to 0.
    if (points == nullptr || count < 2 || stride < sizeof(eRGL_Vec2) || count == UINT32_MAX)
        return false;
    auto* edges = eRGL_ScratchEdges.Get<ScanEdge>(count + 1);
    if (edges == nullptr)
        return false;
    const uint32_t k = BuildEdges(points, count, stride, edges);
    if (k < 2)
        return false;

    // k records are enough for both lists: a local top takes two edges and no edge belongs to two
    // tops, so there are at most k / 2 starts with two active records each.
    auto* starts = eRGL_ScratchStarts.Get<StartRecord>(k);
    auto* actives = eRGL_ScratchActives.Get<ActiveRecord>(k);
    if (starts == nullptr || actives == nullptr)
        return false;
    StartRecord* startList = nullptr;
    uint32_t startCount = 0;
    for (uint32_t j = 1; j <= k; ++j) {
        ScanEdge& arriving = edges[j - 1];
        // The last kept edge is paired with the first, which closes the outline.
        ScanEdge& leaving = edges[j == k ? 0 : j];
        if (arriving.direction != 1 || leaving.direction != 0)
            continue;
        StartRecord& s = starts[startCount++];
        // A 32-bit value shifted right by 16 fits 16 bits, so the cast loses nothing, negative
        // rows included.
        s.row = static_cast<int16_t>(leaving.topY >> 16);
        s.arriving = &arriving;
        s.leaving = &leaving;
        InsertStart(startList, &s);
    }
    if (startList == nullptr)
        return false;

    uint32_t activeCount = 0;
    ActiveRecord* active = nullptr;
    // The list is sorted, so its head holds the topmost row. Begin follows the last failing
    // return, so a sink that gets Begin also gets rows.
    int32_t row = startList->row;
    sink.Begin(row);
    while (active != nullptr || startList != nullptr) {
        // New local tops: the edge further left (smaller slope on a tie, the arriving edge on
        // a full tie) goes first, the other directly after it.
        while (startList != nullptr && startList->row <= row) {
            StartRecord* s = startList;
            startList = s->next;
            ScanEdge* left = s->arriving;
            ScanEdge* right = s->leaving;
            if (right->topX < left->topX || (right->topX == left->topX && right->slope < left->slope)) {
                left = s->leaving;
                right = s->arriving;
            }
            ActiveRecord* a = &actives[activeCount++];
            ActiveRecord* b = &actives[activeCount++];
            a->edge = left;
            a->endRow = left->bottomY >> 16;
            b->edge = right;
            b->endRow = right->bottomY >> 16;
            InsertActiveByCurrentX(active, a);
            b->next = a->next;
            a->next = b;
        }

        ActiveRecord* before = nullptr;
        for (ActiveRecord* record = active; record != nullptr;) {
            ActiveRecord* next = record->next;
            // Down the chain of the outline; a change of direction is a local bottom. Edges
            // that end on this row as well are passed at once.
            bool ended = false;
            // Down the outline means one index back for an edge that runs upwards and one forward
            // for the others, wrapping at the ends of the array. The edge taken over already holds
            // its own first sample in currentX.
            while (row >= record->endRow) {
                const ScanEdge* old = record->edge;
                const auto index = static_cast<uint32_t>(old - edges);
                ScanEdge* following = old->direction == 1 ? &edges[index == 0 ? k - 1 : index - 1]
                                                          : &edges[index + 1 == k ? 0 : index + 1];
                if (following->direction != old->direction) {
                    ended = true;
                    break;
                }
                record->edge = following;
                record->endRow = following->bottomY >> 16;
            }
            if (ended) {
                if (before != nullptr)
                    before->next = next;
                else
                    active = next;
                record = next;
                continue;
            }
            ScanEdge& e = *record->edge;
            // The order matters: rowX takes the x of this row before currentX is stepped to the
            // next.
            e.rowX = ClampToBottom(e, e.currentX);
            e.currentX = Wrap(int64_t{e.currentX} + e.slope);
            // Edges that cross change places here. The records up to before are already updated
            // and sorted for this row, and before has the greater rowX, so the search stops there
            // at the latest and meets no record still holding the last row's x. next was saved
            // earlier because inserting rewrites record->next.
            if (before != nullptr && e.rowX < before->edge->rowX) {
                before->next = next;
                InsertActiveByRowX(active, record);
                record = next;
                continue;
            }
            before = record;
            record = next;
        }

        // Even-odd: the records pair up left to right; an unpaired last one is ignored.
        for (ActiveRecord* a = active; a != nullptr && a->next != nullptr; a = a->next->next) {
            const int32_t left = a->edge->rowX;
            // Taking half a pixel off keeps the right boundary's own column out. Edges at 2.0 and
            // 5.0 are biased to about 2.1 and 5.1; the span runs from 2.1 to 4.6 and covers
            // columns 2, 3 and 4.
            const int32_t right = Wrap(int64_t{a->next->edge->rowX} - 0x8000);
            if (right > left)
                sink.Span(row, left, right);
        }
        sink.EndRow();
        // Rows between separate parts count too: with no active record left, the loop still steps
        // and calls EndRow until the next start row.
        ++row;
    }
    // True means that rows were walked, even if none of them had a span.
    return true;
}

namespace {

// Colours each span as it arrives and keeps nothing between rows. The colour is cast to the pixel
// type, not converted, so it must already be in the format of Dst.
template <class Dst> class SolidSink final : public eRGL_PolygonScanSink {
public:
    SolidSink(eRGL_Bitmap& bitmap, uint32_t colour, uint8_t alpha) : bitmap_(bitmap), colour_(colour), alpha_(alpha) {}
    void Begin(int32_t) override {}
    void Span(int32_t row, int32_t left, int32_t right) override
    {
        // The run helpers take the row as 16.16 and shift it back, hence row << 16.
        if (alpha_ == 255)
            FillRun<Dst>(bitmap_, row << 16, left, right, colour_);
        else
            BlendRun<Dst>(bitmap_, row << 16, left, right, colour_, alpha_);
    }
    void EndRow() override {}

private:
    eRGL_Bitmap& bitmap_;
    uint32_t colour_;
    uint8_t alpha_;
};

// Every vertex within the bitmap's memory (right and bottom edges included).
bool InsideMemory(const eRGL_Bitmap& bitmap, const void* points, uint32_t count, uint32_t stride)
{
    // The limits are inclusive because the scan leaves the far boundary's pixels out: at width 10
    // a right edge at 10.0 ends in column 9. The 64-bit type keeps the shift from overflowing for
    // large sizes.
    const int64_t xLimit = int64_t{bitmap.width} << 16, yLimit = int64_t{bitmap.height} << 16;
    for (uint32_t i = 0; i < count; ++i) {
        const eRGL_Vec2 p = ReadPoint(points, stride, i);
        if (p.x < 0 || p.y < 0 || p.x > xLimit || p.y > yLimit)
            return false;
    }
    return true;
}

template <class Dst>
void FillChosen(eRGL_Bitmap& bitmap, const void* points, uint32_t count, uint32_t stride, uint32_t flags,
                uint32_t colour, uint8_t alpha, bool textured)
{
    // Texturing wins over anti-aliasing when both are asked for; colour and alpha are not passed
    // to the textured fill.
    if (textured)
        FillPolygonTextured<Dst>(bitmap, points, count, stride);
    else if ((flags & eRGL_DRAW_ANTIALIAS) != 0)
        FillPolygonAA<Dst>(bitmap, points, count, stride, colour, alpha);
    else
        FillPolygonSolid<Dst>(bitmap, points, count, stride, colour, alpha);
}

} // namespace

template <class Dst>
void FillPolygonSolid(eRGL_Bitmap& bitmap, const void* points, uint32_t count, uint32_t stride, uint32_t colour,
                      uint8_t alpha)
{
    SolidSink<Dst> sink(bitmap, colour, alpha);
    eRGL_ScanPolygon(points, count, stride, sink);
}

template <class Dst>
void eRGL_FillPolygon(eRGL_Bitmap& bitmap, void* points, uint32_t count, uint32_t stride, uint32_t flags,
                      uint32_t colour)
{
    if (points == nullptr || count == 0 || stride < sizeof(eRGL_Vec2) || bitmap.pixels == nullptr)
        return;
    // Without the flag, or without states on the bitmap, the fill stays opaque and untextured.
    uint8_t alpha = 255;
    bool textured = false;
    const eRGL_RenderState* states = bitmap.RenderStates();
    if ((flags & eRGL_DRAW_RENDERSTATES) != 0 && states != nullptr) {
        if (states->GetBool(eRGL_RS_ALPHA_ENABLE))
            alpha = static_cast<uint8_t>(states->GetInt(eRGL_RS_ALPHA) & 0xFF);
        textured = states->GetBool(eRGL_RS_TEXTURE_ENABLE);
    }
    // Growth comes first so that the memory test and the clipper see the moved vertices; growing
    // afterwards could push them past the boundary again. It rewrites the caller's array, so
    // drawing the same array twice with this flag grows it twice.
    if ((flags & eRGL_POLY_GROW) != 0)
        eRGL_GrowOutline(points, stride, count, flags & (eRGL_POLY_GROW_RIGHT | eRGL_POLY_GROW_LEFT));

    if ((flags & eRGL_DRAW_NOCLIP) != 0) {
        // The anti-aliased fill refuses vertices outside the clip's reach by itself.
        const bool antialiased = !textured && (flags & eRGL_DRAW_ANTIALIAS) != 0;
        if (antialiased || InsideMemory(bitmap, points, count, stride)) {
            FillChosen<Dst>(bitmap, points, count, stride, flags, colour, alpha, textured);
            return;
        }
        // A broken no-clip promise is clipped to the bitmap rather than written past it.
        eRGL_SetClipWindow(0, 0, static_cast<int32_t>(bitmap.width) << 16, static_cast<int32_t>(bitmap.height) << 16,
                           6);
    } else {
        const eRGL_ClipRect& c = bitmap.clip;
        // x1 and y1 name the last column and row inside the clip, so the boundary lies one
        // further: x1 = 9 gives 10.0, and the scan then ends in column 9.
        eRGL_SetClipWindow(c.x0 << 16, c.y0 << 16, (c.x1 + 1) << 16, (c.y1 + 1) << 16, 6);
    }
    uint32_t clippedCount = 0;
    const eRGL_Vec2* clipped = eRGL_ClipPolygon(points, count, stride, clippedCount);
    // No vertices come back when the polygon lies wholly outside, collapses or finds no scratch
    // memory; nothing is drawn then.
    if (clipped != nullptr)
        FillChosen<Dst>(bitmap, clipped, clippedCount, sizeof(eRGL_Vec2), flags, colour, alpha, textured);
}

// The template bodies are in this source file, so a further pixel format needs its own
// instantiations here to link from elsewhere.
template void eRGL_FillPolygon<eRGL_RGB32>(eRGL_Bitmap&, void*, uint32_t, uint32_t, uint32_t, uint32_t);
template void eRGL_FillPolygon<eRGL_RGB565>(eRGL_Bitmap&, void*, uint32_t, uint32_t, uint32_t, uint32_t);
template void FillPolygonSolid<eRGL_RGB32>(eRGL_Bitmap&, const void*, uint32_t, uint32_t, uint32_t, uint8_t);
template void FillPolygonSolid<eRGL_RGB565>(eRGL_Bitmap&, const void*, uint32_t, uint32_t, uint32_t, uint8_t);
