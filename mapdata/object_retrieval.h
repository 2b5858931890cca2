#pragma once
// The object queries of a map data set: iterators that hand out map objects, cursors that
// expose the current record without making one, hits of the search along a route, and the
// small functions on attribute records they share. Rectangles and points in degrees.
#include <cstdint>
#include <set>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/shape_record.h"

class MapObject;
using MapObjectPtr = six::RefCntPtr<MapObject>;

class ObjectIterator {
public:
    virtual ~ObjectIterator() = default;
    // Advances; true when now on an object.
    virtual bool Next() = 0;
    virtual void GetCurrent(MapObjectPtr& out) = 0;
    virtual bool IsValid() = 0;
};
using ObjectIteratorPtr = six::RefCntPtr<ObjectIterator>;

// The getters after IsValid read the current record without checking it: call them only
// while IsValid.
class ObjectCursor {
public:
    virtual ~ObjectCursor() = default;
    // Advances, then IsValid.
    virtual bool MoveNext() = 0;
    virtual int32_t GetId() = 0;
    virtual bool IsValid() = 0;
    virtual void Next() = 0;
    // -1 when not valid.
    virtual int32_t GetObjectId() = 0;
    virtual uint8_t GetAttributeByte() = 0;
    virtual int32_t GetTypeGroup() = 0;
    virtual GeoRect GetBoundingRect() = 0;
    virtual int16_t GetPointCount() = 0;
    virtual GeoPoint GetPoint(int32_t index) = 0;
    virtual uint16_t GetTypeCode() = 0;
    virtual uint32_t GetAttributeWord() = 0;
};
using ObjectCursorPtr = six::RefCntPtr<ObjectCursor>;

struct PolylineHit {
    int32_t objectId = 0;
    double distance = 0;  // metres from the polylines
    double along = 0;     // metres along the matched polyline to the foot point
    int32_t polyline = 0; // index over the whole input
    int32_t side = 0;     // 1: centre on or right of the segment's direction, 0: left
};

// Side filter of SearchAlongPolylines.
enum PolylineSide : int32_t { kSideLeft = 0, kSideRight = 1, kSideBoth = 2 };

using Polylines = std::vector<std::vector<GeoPoint>>;
using TypeCodes = std::set<uint32_t>;

// 't' 0, 'y' or 'z' 2, any other letter 1.
int32_t ObjectTypeGroup(const ObjectAttributes& attributes);
bool IsTypedObject(const ObjectAttributes& attributes);
uint32_t MakeAttributeWord(uint32_t flags);
// Single precision, as the drawer and positioning compute it.
GeoPoint GetCenter(const GeoRect& rect);
// The range applies when first < end (signed); the code is compared unsigned.
inline bool TypeRangeApplies(int32_t first, int32_t end)
{
    return first < end;
}
inline bool InTypeRange(uint32_t code, int32_t first, int32_t end)
{
    return code >= static_cast<uint32_t>(first) && code < static_cast<uint32_t>(end);
}
