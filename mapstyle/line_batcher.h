#pragma once
// Joins the many short road segments of a frame into long screen polylines of one style and
// direction (a segment straight on from the last one lengthens it), handed back to the style
// painter when the style, the direction or the continuity changes and at the end of each pass.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/geo.h"

class MapLayer;
class MapObjectPointIterator;
class MapObjectView;

class LineBatcher {
public:
    static constexpr size_t kCapacity = 1024;

    LineBatcher();

    // A line object already on the screen (hundredths of a pixel). Flags: bits 0-1 the
    // one-way direction, the bits above the pass.
    void AddLine(MapLayer* layer, uint32_t flags, const IntPoint& from, const IntPoint& to, uint16_t typeId);
    // The outline of an object given as map points, and its label on the main pass.
    void AddArea(MapObjectPointIterator& points, MapLayer* layer, MapObjectView& object, uint32_t flags, bool roadLabel,
                 bool lineLabel, uint16_t typeId, int32_t labelKind);
    // Hands the batch to the painter when it has 2 points or more; keeps it.
    void Draw(MapLayer* layer, int32_t pass);
    void Flush(MapLayer* layer, int32_t pass);

    const std::vector<IntPoint>& Points() const { return points_; }
    uint16_t TypeId() const { return typeId_; }
    int16_t Direction() const { return direction_; }

private:
    int16_t DirectionOf(MapLayer* layer, uint32_t flags) const;
    // Adds the point after the batch's last.
    void Extend(const IntPoint& to);
    bool CanAppend(MapLayer* layer, uint32_t flags, int32_t pointCount, uint16_t typeId, const IntPoint& start);
    // The index of the first new point and their number (0 when fewer than 2).
    size_t AppendPolyline(MapLayer* layer, uint32_t flags, MapObjectPointIterator& points, uint16_t typeId,
                          size_t& count);

    std::vector<IntPoint> points_;
    uint16_t typeId_ = 0;
    int16_t direction_ = 0;
};
