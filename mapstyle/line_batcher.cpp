/*
 * Grows one pending polyline from consecutive road pieces and gives it to the layer's painter when
 * the next piece cannot continue it. AddLine takes single screen segments; AddArea clips a whole
 * object's map points into the same batch and then places its label. The pending points share one
 * type id and one direction, so both are compared before a piece is joined. The last batch stays
 * pending until somebody flushes it.
 */
#include "mapstyle/line_batcher.h"

#include "mapdata/map_layer.h"
#include "mapstyle/map_style_painter.h"
#include "mapstyle/map_view_transform.h"

namespace {

bool Same(const IntPoint& a, const IntPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// The pass sits above the two direction bits: flags 6 is pass 1 with direction 2, flags 2 is pass
// 0 with direction 2.
int32_t PassOf(uint32_t flags)
{
    return static_cast<int32_t>(flags >> 2);
}

} // namespace

LineBatcher::LineBatcher()
{
    points_.reserve(kCapacity);
}

int16_t LineBatcher::DirectionOf(MapLayer* layer, uint32_t flags) const
{
    // With arrows off the direction counts as 0, so one-way streets of one type join whatever way
    // they run.
    MapStylePainter* painter = layer->GetPainter();
    return painter != nullptr && painter->GetArrowsEnabled() ? static_cast<int16_t>(flags & 3) : int16_t{0};
}

void LineBatcher::Draw(MapLayer* layer, int32_t pass)
{
    MapStylePainter* painter = layer->GetPainter();
    if (points_.size() >= 2 && painter != nullptr)
        painter->DrawPolyline(layer, typeId_, pass != 0, static_cast<uint8_t>(direction_), points_);
}

void LineBatcher::Flush(MapLayer* layer, int32_t pass)
{
    // The pass handed on is that of the incoming line, not of the batch, so a batch must be
    // flushed before its pass ends.
    Draw(layer, pass);
    points_.clear();
}

void LineBatcher::AddLine(MapLayer* layer, uint32_t flags, const IntPoint& from, const IntPoint& to, uint16_t typeId)
{
    const int16_t direction = DirectionOf(layer, flags);
    // The batch goes out from 1022 points on, which keeps it inside the reserved 1024. The next
    // one starts at this line's from point, so the drawn street has no gap.
    if (typeId != typeId_ || direction != direction_ || points_.size() >= kCapacity - 2)
        Flush(layer, PassOf(flags));
    if (points_.empty()) {
        points_.push_back(from);
        points_.push_back(to);
        typeId_ = typeId;
        direction_ = direction;
        return;
    }
    // With the batch ending at (500, 300), a segment from (500, 300) to (900, 300) adds (900,
    // 300).
    if (Same(points_.back(), from)) {
        Extend(to);
    } else if (direction_ == 0 && Same(points_.back(), to)) {
        Extend(from); // joined in reverse: only batches without a direction
    } else {
        Flush(layer, PassOf(flags));
        points_.push_back(from);
        points_.push_back(to);
    }
}

void LineBatcher::Extend(const IntPoint& to)
{
    // A point straight on from the batch's last segment moves that segment's end: a street of
    // many short segments in a line is one line to draw, not one a segment.
    const size_t n = points_.size();
    if (n >= 2) {
        const IntPoint& a = points_[n - 2];
        const IntPoint& b = points_[n - 1];
        // In 128 bits: the products of hundredths of a pixel far off the screen overflow 64.
        const __int128 ux = static_cast<int64_t>(b.x) - a.x;
        const __int128 uy = static_cast<int64_t>(b.y) - a.y;
        const __int128 vx = static_cast<int64_t>(to.x) - b.x;
        const __int128 vy = static_cast<int64_t>(to.y) - b.y;
        // Parallel and forward: after (0, 0) and (100, 0), the point (250, 0) gives a cross
        // product of 0 and a dot product of 15000, so the end moves. The point (50, 0) gives
        // -5000, a turn back, and is kept as a point of its own.
        if (ux * vy == uy * vx && ux * vx + uy * vy > 0) {
            points_[n - 1] = to;
            return;
        }
    }
    points_.push_back(to);
}

// More than a test: on false the old batch has been flushed and the new type and direction are
// set, so the caller must push the start point itself.
bool LineBatcher::CanAppend(MapLayer* layer, uint32_t flags, int32_t pointCount, uint16_t typeId, const IntPoint& start)
{
    const int16_t direction = DirectionOf(layer, flags);
    if (!points_.empty()) {
        if (Same(points_.back(), start) && typeId_ == typeId && direction_ == direction &&
            static_cast<int64_t>(pointCount) + static_cast<int64_t>(points_.size()) < static_cast<int64_t>(kCapacity))
            return true;
        Flush(layer, PassOf(flags));
    }
    direction_ = direction;
    typeId_ = typeId;
    return false;
}

size_t LineBatcher::AppendPolyline(MapLayer* layer, uint32_t flags, MapObjectPointIterator& points, uint16_t typeId,
                                   size_t& count)
{
    count = 0;
    MapViewTransform* view = layer->GetView();
    if (!points.HasMore() || view == nullptr)
        return 0;
    IntPoint s1;
    IntPoint s2;
    bool found = false;
    // Leading segments that are clipped away or shrink to one point are passed over, because the
    // joining test needs the first visible start.
    while (!found && points.HasMore()) {
        const IntPoint a = points.Current();
        points.Next();
        if (!points.HasMore())
            break;
        found = view->ClipSegment(a, points.Current(), s1, s2, 0) && !Same(s1, s2);
    }
    if (!found)
        return 0;
    const bool joined = CanAppend(layer, flags, points.Count(), typeId, s1);
    const size_t first = points_.size();
    if (!joined)
        points_.push_back(s1);
    points_.push_back(s2);
    while (points.HasMore()) {
        const IntPoint a = points.Current();
        points.Next();
        if (!points.HasMore())
            break;
        if (view->ClipSegment(a, points.Current(), s1, s2, 0) && !Same(s1, s2))
            points_.push_back(s2);
    }
    // A joined object adds no start point, so with one visible segment its count is 1 and AddArea
    // places no label for it.
    count = points_.size() - first;
    return count >= 2 ? first : 0;
}

void LineBatcher::AddArea(MapObjectPointIterator& points, MapLayer* layer, MapObjectView& object, uint32_t flags,
                          bool roadLabel, bool lineLabel, uint16_t typeId, int32_t labelKind)
{
    size_t count = 0;
    const size_t first = AppendPolyline(layer, flags, points, typeId, count);
    if (count < 2 || PassOf(flags) != 0)
        return;
    // The batch may grow while the label is placed; the label gets its own copy.
    const std::vector<IntPoint> added(points_.begin() + static_cast<ptrdiff_t>(first), points_.end());
    const int32_t label = object.GetAttributes().link;
    if (roadLabel)
        layer->AddRoadLabel(label, added.data(), static_cast<int32_t>(added.size()), labelKind, typeId);
    else if (lineLabel)
        layer->AddLineLabel(label, added.data(), static_cast<int32_t>(added.size()), typeId);
}
