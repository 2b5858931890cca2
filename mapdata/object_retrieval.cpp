#include "mapdata/object_retrieval.h"

#include <limits>
#include <new>

#include "mapdata/map_dataset.h"
#include "mapdata/map_drawer_impl.h"
#include "mapdata/map_object.h"
#include "mapdata/object_layer.h"
#include "mapdata/result_set.h"

int32_t ObjectTypeGroup(const ObjectAttributes& attributes)
{
    if (attributes.typeLetter == 't')
        return 0;
    if (attributes.typeLetter == 'y' || attributes.typeLetter == 'z')
        return 2;
    return 1;
}

bool IsTypedObject(const ObjectAttributes& attributes)
{
    const bool typed = (attributes.flags & 0x4000u) != 0 || (attributes.typeLetter == 't' && attributes.link != -1);
    return typed && ObjectTypeGroup(attributes) != 2;
}

uint32_t MakeAttributeWord(uint32_t f)
{
    static constexpr uint32_t kKind[4] = {2, 1, 3, 0};
    uint32_t word = 0;
    word |= ((f >> 30) & 1u) << 4;
    word |= kKind[f & 3u] << 9;
    word |= ((f >> 19) & 1u) << 11;
    word |= ((f >> 15) & 0xFu) << 12;
    word |= ((f >> 26) & 0xFu) << 16;
    word |= ((f >> 21) & 0xFu) << 20;
    word |= ((f >> 31) & 1u) << 24;
    word |= ((f >> 20) & 1u) << 25;
    word |= ((f >> 14) & 1u) << 26;
    return word;
}

GeoPoint GetCenter(const GeoRect& rect)
{
    return {(rect.x1 + rect.x2) * 0.5f, (rect.y1 + rect.y2) * 0.5f};
}

namespace {

// Walks a result set's records that meet the rectangle and, when a range applies, whose type
// code lies in it. Reads through the data set's index, under its read lock, only while the
// data set lives in the open the query was made in; afterwards it is at its end.
class RecordWalk {
public:
    RecordWalk(MapDataset* dataset, ResultSetPtr set, const IntRect& rect, int32_t first, int32_t end)
        : dataset_(dataset->GetLink()), generation_(dataset->GetGeneration()), set_(std::move(set)), rect_(rect),
          first_(first), end_(end)
    {
        Seek();
    }
    bool IsValid() const { return record_ != nullptr; }
    const ShapeRecord* Record() const { return record_; }
    void Next()
    {
        if (!record_)
            return;
        ++position_;
        Seek();
    }
    const DatasetLinkPtr& Dataset() const { return dataset_; }
    uint32_t Generation() const { return generation_; }

private:
    void Seek()
    {
        record_ = nullptr;
        if (!set_ || !dataset_ || generation_ == 0)
            return;
        dataset_->With([this](MapDataset& dataset) {
            ReadLockGuard guard(dataset.GetLock());
            if (dataset.GetGeneration() == generation_)
                SeekIn();
        });
    }
    void SeekIn()
    {
        const bool filter = TypeRangeApplies(first_, end_);
        for (; position_ < set_->GetCount(); ++position_) {
            const ShapeRecord* record = set_->GetAt(position_);
            if (!record || !RectOverlaps(record->rect, rect_))
                continue;
            if (filter && !InTypeRange(record->attributes ? record->attributes->typeCode : 0u, first_, end_))
                continue;
            record_ = record;
            return;
        }
    }

    DatasetLinkPtr dataset_;
    uint32_t generation_;
    ResultSetPtr set_;
    IntRect rect_;
    int32_t first_;
    int32_t end_;
    uint32_t position_ = 0;
    const ShapeRecord* record_ = nullptr;
};

class WalkIterator final : public ObjectIterator {
public:
    explicit WalkIterator(RecordWalk walk) : walk_(std::move(walk)) { MakeCurrent(); }
    bool Next() override
    {
        walk_.Next();
        MakeCurrent();
        return IsValid();
    }
    void GetCurrent(MapObjectPtr& out) override { out = current_; }
    bool IsValid() override { return static_cast<bool>(current_); }

private:
    void MakeCurrent()
    {
        current_.Reset();
        if (walk_.IsValid())
            current_ = MapObjectPtr(new (std::nothrow) MapObject(walk_.Dataset(), walk_.Generation(), *walk_.Record()));
    }
    RecordWalk walk_;
    MapObjectPtr current_;
};

class WalkCursor final : public ObjectCursor {
public:
    explicit WalkCursor(RecordWalk walk) : walk_(std::move(walk)) {}
    bool MoveNext() override
    {
        Next();
        return IsValid();
    }
    int32_t GetId() override { return GetObjectId(); }
    bool IsValid() override { return walk_.IsValid(); }
    void Next() override { walk_.Next(); }
    int32_t GetObjectId() override { return walk_.IsValid() ? walk_.Record()->objectId : -1; }
    uint8_t GetAttributeByte() override { return Attributes().attribute; }
    int32_t GetTypeGroup() override { return ObjectTypeGroup(Attributes()); }
    GeoRect GetBoundingRect() override { return GeoRect::FromMicroDegrees(Record().rect); }
    int16_t GetPointCount() override { return Record().points ? Record().pointCount : int16_t(0); }
    GeoPoint GetPoint(int32_t index) override
    {
        const ShapeRecord& record = Record();
        if (!record.points || index < 0 || index >= record.pointCount)
            return {};
        return MicroDegreesToDegrees(record.points[index]);
    }
    uint16_t GetTypeCode() override { return Attributes().typeCode; }
    uint32_t GetAttributeWord() override { return MakeAttributeWord(Attributes().flags); }

private:
    // Off the end the getters answer for the empty record rather than reading freed memory.
    const ShapeRecord& Record() const { return walk_.IsValid() ? *walk_.Record() : kEmpty; }
    const ObjectAttributes& Attributes() const
    {
        const ShapeRecord& record = Record();
        return record.attributes ? *record.attributes : kDefaults;
    }
    static inline const ShapeRecord kEmpty{};
    static inline const ObjectAttributes kDefaults{};
    RecordWalk walk_;
};

// The own part of a query is empty for an overmap's type code.
bool IsOvermapTypeRange(int32_t first, int32_t end)
{
    return TypeRangeApplies(first, end) && first != -1 && (first & 0x800) != 0;
}

} // namespace

void MapDataset::QueryObjects(ObjectIteratorPtr& out, const GeoRect& rect, int32_t first, int32_t end)
{
    ObjectIteratorPtr own;
    {
        ReadLockGuard guard(lock_);
        if (index_.IsOpen()) {
            const IntRect micro = DegreesToMicroDegrees(rect);
            ResultSetPtr set = IsOvermapTypeRange(first, end) ? ResultSetPtr() : index_.Query(micro);
            own = ObjectIteratorPtr(new (std::nothrow) WalkIterator(RecordWalk(this, set, micro, first, end)));
        }
    }
    out = own;
    WithDrawer([&](MapDrawer::MapDrawerImpl& drawer) {
        if (drawer.HasOvermaps())
            drawer.QueryOvermapObjects(out, own, rect, first, end);
    });
}

void MapDataset::QueryObjectCursor(ObjectCursorPtr& out, const GeoRect& rect, int32_t first, int32_t end)
{
    ObjectCursorPtr own;
    {
        ReadLockGuard guard(lock_);
        if (index_.IsOpen()) {
            const IntRect micro = DegreesToMicroDegrees(rect);
            ResultSetPtr set = IsOvermapTypeRange(first, end) ? ResultSetPtr() : index_.Query(micro);
            own = ObjectCursorPtr(new (std::nothrow) WalkCursor(RecordWalk(this, set, micro, first, end)));
        }
    }
    out = own;
    WithDrawer([&](MapDrawer::MapDrawerImpl& drawer) {
        if (drawer.HasOvermaps())
            drawer.QueryOvermapCursor(out, own, rect, first, end);
    });
}

void MapDataset::GetObject(MapObjectPtr& out, int32_t id)
{
    if (MapDrawer::IsOvermapId(static_cast<uint32_t>(id))) {
        out.Reset();
        if (WithDrawer([&](MapDrawer::MapDrawerImpl& drawer) { drawer.GetObject(out, static_cast<uint32_t>(id)); }))
            return;
    }
    ReadLockGuard guard(lock_);
    CreateObject(out, id);
}

void MapDataset::CreateObject(MapObjectPtr& out, int32_t id)
{
    out.Reset();
    const uint32_t generation = generation_.load();
    if (id == 0 || id == -1 || generation == 0)
        return;
    ShapeRecord record;
    if (!index_.FindObject(id, record))
        return;
    out = MapObjectPtr(new (std::nothrow) MapObject(link_, generation, record));
}

void MapDataset::CreateLayerObject(ObjectShapePtr& out, int32_t id)
{
    MapObjectLayer::CreateObject(index_, out, id);
}

int32_t MapDataset::FindNearestObject(const GeoPoint& point)
{
    const IntRect at = DegreesToMicroDegrees(GeoRect{point.x, point.y, point.x, point.y});
    ResultSetPtr set = index_.Query(at);
    double best = 4000.0;
    int32_t result = 0;
    const uint32_t count = set ? set->GetCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ShapeRecord* record = set->GetAt(i);
        if (!record || !record->attributes)
            continue;
        const ObjectAttributes& a = *record->attributes;
        if ((a.typeCode >= 900 && a.typeCode <= 999) || a.typeCode >= 1100 || a.link == -1)
            continue;
        const GeoPoint centre = GetCenter(GeoRect::FromMicroDegrees(record->rect));
        const double distance = GeoDistance(point.x, point.y, centre.x, centre.y);
        if (distance < best) {
            result = record->objectId;
            best = distance;
            if (distance < 200.0)
                break;
        }
    }
    return result;
}

bool MapDataset::GetObjectAttributeWord(int32_t id, uint32_t& out)
{
    if (id == 0 || id == -1 || !roadMap_)
        return false;
    ShapeRecord record;
    index_.FindObject(id, record);
    out = MakeAttributeWord(record.attributes ? record.attributes->flags : ObjectAttributes{}.flags);
    return true;
}

namespace {

struct Chunk {
    const Polylines* lines;
    size_t first;
    size_t count;
};

// Tests the centre against the chunk's polylines and records the nearest hit per object.
void TestCentre(const Chunk& chunk, size_t offset, int32_t id, const GeoPoint& p, double radius, int32_t side,
                std::vector<PolylineHit>& hits)
{
    double best = std::numeric_limits<double>::max();
    size_t bestLine = 0;
    size_t bestSegment = 0;
    GeoPoint bestFoot;
    for (size_t l = 0; l < chunk.count; ++l) {
        const std::vector<GeoPoint>& line = (*chunk.lines)[chunk.first + l];
        for (size_t s = 0; s + 1 < line.size(); ++s) {
            GeoPoint foot;
            ClosestPointOnSegment(p, foot, line[s], line[s + 1]);
            const double d = GeoDistance(p.x, p.y, foot.x, foot.y);
            if (d < best) {
                best = d;
                bestLine = l;
                bestSegment = s;
                bestFoot = foot;
            }
        }
    }
    if (!(best < radius))
        return;
    const std::vector<GeoPoint>& line = (*chunk.lines)[chunk.first + bestLine];
    const GeoPoint& s = line[bestSegment];
    const GeoPoint& e = line[bestSegment + 1];
    double along = GeoDistance(s.x, s.y, bestFoot.x, bestFoot.y);
    for (size_t k = 0; k < bestSegment; ++k)
        along += GeoDistance(line[k].x, line[k].y, line[k + 1].x, line[k + 1].y);
    const double cross = double(e.y - s.y) * double(p.x - s.x) - double(p.y - s.y) * double(e.x - s.x);
    const int32_t hitSide = cross >= 0 ? 1 : 0;
    if (side != kSideBoth && side != hitSide)
        return;
    const PolylineHit hit{id, best, along, static_cast<int32_t>(offset + bestLine), hitSide};
    for (PolylineHit& existing : hits) {
        if (existing.objectId == id) {
            if (hit.distance < existing.distance)
                existing = hit;
            return;
        }
    }
    hits.push_back(hit);
}

} // namespace

bool MapDataset::SearchAlongPolylines(const Polylines& polylines, int32_t radius, int32_t side, const TypeCodes& types,
                                      std::vector<PolylineHit>& out)
{
    ReadLockGuard guard(lock_);
    size_t next = 0;
    while (next < polylines.size()) {
        // A chunk spans about four radii, so each index query covers a bounded rectangle.
        GeoRect box{3.40282347e38f, 3.40282347e38f, -180.0f, -180.0f};
        const size_t first = next;
        for (;;) {
            for (const GeoPoint& p : polylines[next]) {
                box.x1 = std::min(box.x1, p.x);
                box.y1 = std::min(box.y1, p.y);
                box.x2 = std::max(box.x2, p.x);
                box.y2 = std::max(box.y2, p.y);
            }
            ++next;
            if (next >= polylines.size() ||
                !(GeoDistance(box.x1, box.y1, box.x2, box.y2) < 4.0 * static_cast<double>(radius)))
                break;
        }
        const Chunk chunk{&polylines, first, next - first};
        GeoRect wide;
        OffsetPositionByMetres(box.x1, box.y1, -radius, -radius, wide.x1, wide.y1);
        OffsetPositionByMetres(box.x2, box.y2, radius, radius, wide.x2, wide.y2);

        ResultSetPtr set = index_.IsOpen() ? index_.Query(DegreesToMicroDegrees(wide)) : ResultSetPtr();
        const uint32_t count = set ? set->GetCount() : 0;
        for (uint32_t i = 0; i < count; ++i) {
            const ShapeRecord* record = set->GetAt(i);
            if (!record || !record->attributes || !types.count(record->attributes->typeCode))
                continue;
            const int32_t id = record->objectId;
            TestCentre(chunk, first, id, GetCenter(GeoRect::FromMicroDegrees(record->rect)), radius, side, out);
        }
        ObjectIteratorPtr merged;
        WithDrawer([&](MapDrawer::MapDrawerImpl& drawer) {
            if (drawer.HasOvermaps())
                drawer.QueryOvermapObjects(merged, ObjectIteratorPtr(), wide, -1, -1);
        });
        {
            for (; merged && merged->IsValid(); merged->Next()) {
                MapObjectPtr object;
                merged->GetCurrent(object);
                if (!object)
                    continue;
                GeoRect r;
                object->GetBoundingRect(r);
                TestCentre(chunk, first, object->GetObjectId(), GetCenter(r), radius, side, out);
            }
        }
    }
    return true;
}
