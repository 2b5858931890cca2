#pragma once
// The object-layer operations on a data set's object index: one object's shape, the objects
// meeting a rectangle, an object's attribute record. Rectangles and points in micro-degrees.
// The caller holds the data set's read lock.
#include <cstdint>

#include "base/geo.h"
#include "mapdata/object_index.h"
#include "mapdata/object_shape.h"
#include "mapdata/result_set.h"

// Walks the objects of a result set whose bounding rectangles meet the query rectangle
// (touching counts). Protocol: while HasMore, use the current shape, then Next.
class RectObjectIterator {
public:
    RectObjectIterator() = default;
    // Positioned on the first object that meets the rectangle; no objects without a set.
    RectObjectIterator(const ResultSetPtr& resultSet, const IntRect& rect);

    bool HasMore() const;
    // From the position on, stops at the first object that meets the rectangle and makes it
    // the current shape; the shape is empty at the end. Objects that cannot be read are
    // passed over.
    void Advance();
    // One past the current object, then Advance.
    void Next();

    // A view of the current record, valid until the iterator moves; empty at the end.
    const ObjectShapePtr& GetShape() const { return shape_; }
    const ShapeRecord* GetRecord() const { return HasMore() ? record_ : nullptr; }
    // The current record's attributes while HasMore, else the default record.
    const ObjectAttributes& GetAttributes() const;
    uint32_t GetPosition() const { return position_; }
    void SetPosition(uint32_t position) { position_ = position; }
    const IntRect& GetRect() const { return rect_; }
    const ResultSetPtr& GetResultSet() const { return resultSet_; }

private:
    ObjectShapePtr shape_;
    ObjectAttributes defaults_;
    ResultSetPtr resultSet_;
    IntRect rect_;
    const ShapeRecord* record_ = nullptr;
    uint32_t position_ = 0;
};

class MapObjectLayer {
public:
    // A fresh shape holding a deep copy of the object; an unknown id gives the empty record.
    static void CreateObject(ObjectIndex& index, ObjectShapePtr& out, int32_t id);
    // The objects meeting the rectangle; none when the index is closed.
    static void QueryRect(ObjectIndex& index, RectObjectIterator& out, const IntRect& rect);
    // The object's attribute record, or the default record when the index does not hold it.
    static void GetObjectAttributes(ObjectIndex& index, ObjectAttributes& out, int32_t id);
};
