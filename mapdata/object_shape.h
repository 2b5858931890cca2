#pragma once
// The shape of one map object as the map objects, overmaps and the drawer see it, over a
// shape record (micro-degrees), and the two rectangle tests on integer rectangles.
#include <cstdint>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/shape_record.h"

// Per axis the ranges meet when they start at the same value or the later start lies
// strictly below the end of the range that starts first: touching edges do not meet.
bool RectIntersects(const IntRect& a, const IntRect& b);
// Per axis b starts at or before a's end and ends at or after a's start: touching edges meet.
bool RectOverlaps(const IntRect& a, const IntRect& b);

class ObjectShape {
public:
    virtual ~ObjectShape() = default;
    virtual uint32_t GetFlags() const = 0;
    virtual uint16_t GetTypeCode() const = 0;
    virtual const IntRect* GetBoundingRect() const = 0;
    virtual const ObjectAttributes* GetAttributes() const = 0;
    // RectIntersects (rect, bounding rectangle).
    virtual bool Intersects(const IntRect& rect) const = 0;
    virtual int16_t GetPointCount() const = 0;
    // Null outside 0 .. point count - 1.
    virtual const IntPoint* GetPoint(int32_t index) const = 0;
    virtual int32_t GetObjectId() const = 0;
};

using ObjectShapePtr = six::RefCntPtr<ObjectShape>;

// Shared by both shapes: reads a record; a record without attributes answers with the
// default record's.
class RecordShape : public ObjectShape {
public:
    uint32_t GetFlags() const override { return Attributes().flags; }
    uint16_t GetTypeCode() const override { return Attributes().typeCode; }
    const IntRect* GetBoundingRect() const override { return &Record().rect; }
    const ObjectAttributes* GetAttributes() const override { return &Attributes(); }
    bool Intersects(const IntRect& rect) const override { return RectIntersects(rect, Record().rect); }
    int16_t GetPointCount() const override { return Record().points ? Record().pointCount : int16_t(0); }
    const IntPoint* GetPoint(int32_t index) const override;
    int32_t GetObjectId() const override { return Record().objectId; }

protected:
    virtual const ShapeRecord& Record() const = 0;

private:
    const ObjectAttributes& Attributes() const;
    static const ObjectAttributes kDefaultAttributes;
};

// A record owned by someone else (an iterator's result set): valid until the iterator moves.
class ShapeView final : public RecordShape {
public:
    explicit ShapeView(const ShapeRecord* record) : record_(record) {}

protected:
    const ShapeRecord& Record() const override { return record_ ? *record_ : kEmpty; }

private:
    static const ShapeRecord kEmpty;
    const ShapeRecord* record_;
};

// Holds its own deep copy of a record.
class ShapeObject final : public RecordShape {
public:
    explicit ShapeObject(const ShapeRecord& record) : record_(record) {}

protected:
    const ShapeRecord& Record() const override { return record_; }

private:
    ShapeRecord record_;
};
