#include "mapdata/object_shape.h"

namespace {

bool RangesIntersect(int32_t start1, int32_t end1, int32_t start2, int32_t end2)
{
    if (start1 == start2)
        return true;
    return start1 < start2 ? start2 < end1 : start1 < end2;
}

} // namespace

bool RectIntersects(const IntRect& a, const IntRect& b)
{
    return RangesIntersect(a.left, a.right, b.left, b.right) && RangesIntersect(a.bottom, a.top, b.bottom, b.top);
}

bool RectOverlaps(const IntRect& a, const IntRect& b)
{
    return b.left <= a.right && b.right >= a.left && b.bottom <= a.top && b.top >= a.bottom;
}

const ObjectAttributes RecordShape::kDefaultAttributes{};
const ShapeRecord ShapeView::kEmpty{};

const ObjectAttributes& RecordShape::Attributes() const
{
    const ShapeRecord& record = Record();
    return record.attributes ? *record.attributes : kDefaultAttributes;
}

const IntPoint* RecordShape::GetPoint(int32_t index) const
{
    const ShapeRecord& record = Record();
    if (!record.points || index < 0 || index >= record.pointCount)
        return nullptr;
    return &record.points[index];
}
