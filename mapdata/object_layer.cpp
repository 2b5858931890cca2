/*
 * Offers rectangle queries, object copies and attribute lookups on top of ObjectIndex. A leaf that
 * meets the rectangle may also hold objects outside it, so RectObjectIterator tests the records
 * one by one. position_ is its cursor, from which HasMore, Advance and Next work.
 */
#include "mapdata/object_layer.h"

#include <new>

RectObjectIterator::RectObjectIterator(const ResultSetPtr& resultSet, const IntRect& rect)
    : resultSet_(resultSet), rect_(rect)
{
    if (resultSet_ && resultSet_->GetCount() > 0)
        Advance();
}

bool RectObjectIterator::HasMore() const
{
    return resultSet_ && position_ < resultSet_->GetCount();
}

void RectObjectIterator::Advance()
{
    while (HasMore()) {
        record_ = resultSet_->GetAt(position_);
        if (record_ && RectOverlaps(record_->rect, rect_))
            break;
        ++position_;
    }
    if (HasMore())
        shape_ = ObjectShapePtr(new (std::nothrow) ShapeView(record_));
    else
        shape_.Reset();
}

void RectObjectIterator::Next()
{
    // Steps first, because Advance also tests the current position and would stop on the same
    // object again.
    ++position_;
    if (HasMore())
        Advance();
    else
        shape_.Reset();
}

const ObjectAttributes& RectObjectIterator::GetAttributes() const
{
    const ShapeRecord* record = GetRecord();
    return record && record->attributes ? *record->attributes : defaults_;
}

void MapObjectLayer::CreateObject(ObjectIndex& index, ObjectShapePtr& out, int32_t id)
{
    ShapeRecord record;
    // The result can be ignored: FindObject leaves the record empty on failure.
    index.FindObject(id, record);
    out = ObjectShapePtr(new (std::nothrow) ShapeObject(record));
}

void MapObjectLayer::QueryRect(ObjectIndex& index, RectObjectIterator& out, const IntRect& rect)
{
    out = RectObjectIterator(index.Query(rect), rect);
}

void MapObjectLayer::GetObjectAttributes(ObjectIndex& index, ObjectAttributes& out, int32_t id)
{
    if (!index.GetAttributes(id, out))
        out = ObjectAttributes{};
}
