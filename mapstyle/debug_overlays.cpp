/*
 * Draws two debugging aids over a map rectangle: coloured segments and circles for connection
 * bits, and house numbers beside segment ends. Draw decides from the options, the scale and the
 * dataset's tables which aid is due, then copies the rectangle's records once and passes that list
 * on. Connections go through Pen, which converts map points and sets the renderer's line state;
 * house numbers are written onto the layer's locked bitmap. Objects drops records without
 * attributes, so later code dereferences that pointer without a test.
 */
#include "mapstyle/debug_overlays.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapdata/house_number.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_layer.h"
#include "mapdata/result_set.h"
#include "mapdata/shape_record.h"
#include "mapstyle/label_canvas.h"
#include "mapstyle/map_renderer.h"

namespace debug_overlays {
namespace {

constexpr uint32_t kFlat = CMapRenderer::kScreenPoints | CMapRenderer::kNoPerspective;

// The records of a rectangle, copied: a second query may load over the first one's pages.
std::vector<ShapeRecord> Objects(MapDataset& dataset, const IntRect& rect)
{
    std::vector<ShapeRecord> out;
    const ResultSetPtr results = dataset.GetObjectIndex().Query(rect);
    if (!results || !results->IsValid())
        return out;
    for (uint32_t i = 0; i < results->GetCount(); ++i) {
        const ShapeRecord* record = results->GetAt(i);
        // Unknown records carry all flag bits; negative flags are never drawn.
        if (record != nullptr && record->attributes != nullptr && static_cast<int32_t>(record->attributes->flags) >= 0)
            out.push_back(*record);
    }
    return out;
}

class Pen {
public:
    explicit Pen(CMapRenderer& renderer) : renderer_(renderer) {}

    // Sets renderer state that stays in force until changed, so it must run before Line, Circle or
    // Whole and again whenever the colour changes.
    void Select(uint32_t colour)
    {
        renderer_.SetAlpha(255);
        renderer_.SetLineColour(colour);
        renderer_.SetLineWidth(kPenWidth);
    }
    void Line(const IntPoint& fromMap, const IntPoint& toMap)
    {
        IntPoint points[2];
        if (renderer_.MapToScreen(fromMap, points[0], 0) && renderer_.MapToScreen(toMap, points[1], 0))
            renderer_.DrawPolyline(points, 2, kFlat);
    }
    // The radius is applied after conversion, in screen units of a hundredth of a pixel, so the
    // circle keeps its size whatever the map scale: 6 pixels are 600 units.
    void Circle(const IntPoint& centreMap)
    {
        IntPoint centre;
        if (!renderer_.MapToScreen(centreMap, centre, 0))
            return;
        constexpr int kSteps = 24;
        IntPoint ring[kSteps + 1];
        for (int i = 0; i <= kSteps; ++i) {
            // The modulo makes the last of the 25 points repeat the first exactly, which closes
            // the ring. Steps are 15 degrees, so i = 6 lies 600 units along y.
            const double a = 2.0 * M_PI * (i % kSteps) / kSteps;
            ring[i] = {centre.x + static_cast<int32_t>(std::lround(std::cos(a) * kCircleRadius * 100)),
                       centre.y + static_cast<int32_t>(std::lround(std::sin(a) * kCircleRadius * 100))};
        }
        renderer_.DrawPolyline(ring, kSteps + 1, kFlat);
    }
    // Points that fail to convert are left out and their neighbours joined directly.
    void Whole(const ShapeRecord& record)
    {
        std::vector<IntPoint> points;
        for (int16_t i = 0; i < record.pointCount; ++i) {
            IntPoint p;
            if (renderer_.MapToScreen(record.points[i], p, 0))
                points.push_back(p);
        }
        if (points.size() >= 2)
            renderer_.DrawPolyline(points.data(), static_cast<int32_t>(points.size()), kFlat);
    }

private:
    CMapRenderer& renderer_;
};

// The meeting point chosen by the group's first two bits; the objects there draw a segment
// and a circle for each bit of the group they carry.
void DrawEnds(Pen& pen, MapDataset& dataset, const ShapeRecord& object, const uint32_t (&bits)[4], uint32_t colour)
{
    const uint32_t flags = object.attributes->flags;
    const int16_t n = object.pointCount;
    if (n < 1 || (flags & (bits[0] | bits[1])) == 0)
        return;
    // When both leading bits are set, bits[0] wins: with kEndBits1, flags 0x18000 select the first
    // point and 0x10000 alone the last.
    const IntPoint at = (flags & bits[0]) != 0 ? object.points[0] : object.points[n - 1];
    pen.Select(colour);
    for (const ShapeRecord& other : Objects(dataset, {at.x, at.y, at.x, at.y})) {
        const IntRect& box = other.rect;
        const int16_t m = other.pointCount;
        // Box edges count as inside, with y growing from bottom to top. Two points are the minimum
        // because the code below reads p[1] and p[m - 2].
        if (m < 2 || at.x < box.left || at.x > box.right || at.y < box.bottom || at.y > box.top)
            continue;
        const uint32_t f = other.attributes->flags;
        const IntPoint* p = other.points;
        if ((f & bits[0]) != 0) {
            pen.Line(p[1], p[0]);
            pen.Circle(p[0]);
        }
        if ((f & bits[1]) != 0) {
            pen.Line(p[m - 2], p[m - 1]);
            pen.Circle(p[m - 1]);
        }
        // The last two bits use the same end segments but circle the point one in from the end.
        // With m = 2, bits[1] and bits[2] both circle p[1].
        if ((f & bits[2]) != 0) {
            pen.Line(p[0], p[1]);
            pen.Circle(p[1]);
        }
        if ((f & bits[3]) != 0) {
            pen.Line(p[m - 1], p[m - 2]);
            pen.Circle(p[m - 2]);
        }
    }
}

// Colour 0 switches a group off, so it cannot serve as a drawing colour. Slot 0 covers both
// kEndBits1 and kEndBits1b, slot 1 covers kEndBits2, and slots 2 to 4 pair with kWholeBits in
// order.
void DrawConnections(MapLayer* layer, MapDataset& dataset, const std::vector<ShapeRecord>& objects)
{
    const int32_t* colours = layer->GetDrawOptions().debugColours;
    CMapRenderer* renderer = layer->GetRenderer();
    if (renderer == nullptr)
        return;
    Pen pen(*renderer);
    for (const ShapeRecord& object : objects) {
        const uint32_t flags = object.attributes->flags;
        if (colours[0] != 0) {
            DrawEnds(pen, dataset, object, kEndBits1, static_cast<uint32_t>(colours[0]));
            DrawEnds(pen, dataset, object, kEndBits1b, static_cast<uint32_t>(colours[0]));
        }
        if (colours[1] != 0)
            DrawEnds(pen, dataset, object, kEndBits2, static_cast<uint32_t>(colours[1]));
        for (int i = 0; i < 3; ++i) {
            if (colours[2 + i] != 0 && (flags & kWholeBits[i]) != 0) {
                pen.Select(static_cast<uint32_t>(colours[2 + i]));
                pen.Whole(object);
            }
        }
    }
}

std::wstring NumberText(const HouseNumber& h)
{
    std::wstring text = std::to_wstring(h.number);
    if (h.letter != 0)
        text.push_back(static_cast<wchar_t>(h.letter));
    return text;
}

// A point 0.3 of the way from one end along its segment, and the shift across the segment;
// false when the segment is 2 pixels or shorter on the screen.
bool NumberPlace(CMapRenderer& renderer, const IntPoint& endMap, const IntPoint& nextMap, IntPoint& place,
                 IntPoint& shift)
{
    IntPoint a, b;
    if (!renderer.MapToScreen(endMap, a, 0) || !renderer.MapToScreen(nextMap, b, 0))
        return false;
    const double dx = (static_cast<double>(b.x) - a.x) / 100.0;
    const double dy = (static_cast<double>(b.y) - a.y) / 100.0;
    if (std::hypot(dx, dy) <= 2.0)
        return false;
    // For a = (1000, 1000) and b = (3000, 1500) this is (1600, 1150) before rounding.
    place =
        RoundPointToInt({a.x + static_cast<int32_t>((b.x - a.x) * 0.3), a.y + static_cast<int32_t>((b.y - a.y) * 0.3)});
    // A steep segment moves its numbers along x; a flatter one, or an exact diagonal, moves them
    // along y.
    shift = std::fabs(dy) > std::fabs(dx) ? IntPoint{kNumberShift, 0} : IntPoint{0, kNumberShift};
    return true;
}

void DrawHouseNumbers(MapLayer* layer, MapDataset& dataset, const std::vector<ShapeRecord>& objects)
{
    CMapRenderer* renderer = layer->GetRenderer();
    // The cast requires the layer's screen to be an eRGL_Bitmap. Once Lock succeeds, the function
    // must reach the Unlock at its end, so the loops skip with continue and do not return.
    auto* target = static_cast<eRGL_Bitmap*>(layer->GetScreen());
    if (renderer == nullptr || target == nullptr || target->Lock() == nullptr)
        return;
    LabelCanvas canvas(target); // no font: the library's debug font
    canvas.SetTextColour(0);
    for (const ShapeRecord& object : objects) {
        const int16_t n = object.pointCount;
        HouseNumberQuery query;
        if (n < 2 || !dataset.FindHouseNumbers(object.objectId, query, UINT32_MAX))
            continue;
        const IntPoint* p = object.points;
        const std::vector<HouseNumber>* sides[2] = {&query.leftNumbers, &query.rightNumbers};
        for (int atEnd = 0; atEnd < 2; ++atEnd) {
            IntPoint place, shift;
            if (!NumberPlace(*renderer, atEnd ? p[n - 1] : p[0], atEnd ? p[n - 2] : p[1], place, shift))
                continue;
            for (int side = 0; side < 2; ++side) {
                if (sides[side]->empty())
                    continue;
                const HouseNumber& h = atEnd ? sides[side]->back() : sides[side]->front();
                if (h.number == 0)
                    continue;
                const std::wstring text = NumberText(h);
                // The left number is shifted towards smaller x or y and the right one towards
                // larger, which keeps the two texts at one end apart. Half the extent is
                // subtracted to centre each text on its point.
                const int32_t sign = side == 0 ? -1 : 1;
                const plat::TextExtent extent = canvas.Measure(text);
                canvas.TextOut(place.x + sign * shift.x - extent.cx / 2, place.y + sign * shift.y - extent.cy / 2,
                               text);
            }
        }
    }
    target->Unlock(0, 0, static_cast<int32_t>(target->width) - 1, static_cast<int32_t>(target->height) - 1);
}

} // namespace

// The scale limits are exclusive: at 0.5 both overlays can appear, at 5 only the connections, at
// 16 neither.
void Draw(MapLayer* layer, MapDataset& dataset, const IntRect& mapRect)
{
    const StyleHolder::Options& options = layer->GetDrawOptions();
    bool anyColour = false;
    for (const int32_t colour : options.debugColours)
        anyColour = anyColour || colour != 0;
    const float scale = layer->GetScale();
    const bool connections = anyColour && scale < kConnectionScale;
    // Starts at zero so that a call which stores nothing leaves the house numbers off.
    MapTableFlags tables = 0;
    dataset.GetTableFlags(tables);
    const bool numbers = options.houseNumbers && (tables & kTableHouseNumbers) != 0 && scale < kHouseNumberScale;
    if (!connections && !numbers)
        return;
    const std::vector<ShapeRecord> objects = Objects(dataset, mapRect);
    if (connections)
        DrawConnections(layer, dataset, objects);
    if (numbers)
        DrawHouseNumbers(layer, dataset, objects);
}

} // namespace debug_overlays
