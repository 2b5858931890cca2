// The element type and area operations of a map data set and the area, postal code,
// country and federal state of an object.
#include <algorithm>
#include <new>

#include "base/byte_order.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_drawer_impl.h"
#include "mapdata/object_layer.h"
#include "mapdata/result_set.h"

namespace {

using byteorder::ReadLE16;

} // namespace

// A read lock is enough although the lookup can load link windows, since the link table guards its
// own caches. Without a road map or an open index the answer is {-1}, the same as for an area with
// no match.
void MapDataset::GetAreasOfType(std::vector<int32_t>& out, int32_t areaKey, int32_t type)
{
    ReadLockGuard guard(lock_);
    if (roadMap_ && index_.IsOpen())
        out = tables_.GetAreaIndex().GetAreasOfType(areaKey, type);
    else
        out = {-1};
}

void MapDataset::GetAreaName(std::wstring& out, int32_t areaKey)
{
    ReadLockGuard guard(lock_);
    out = tables_.GetAreaIndex().GetAreaName(areaKey, &tables_.GetCountries(), &tables_.GetFederalStates());
}

void MapDataset::GetAreaRect(GeoRect& out, int32_t areaKey)
{
    ReadLockGuard guard(lock_);
    out = tables_.GetAreaIndex().GetAreaRect(areaKey);
}

int32_t MapDataset::GetAreaType(int32_t areaKey)
{
    if (areaKey == -1 || areaKey == -2)
        return -1;
    ReadLockGuard guard(lock_);
    return tables_.GetAreaIndex().GetAreaType(areaKey);
}

int32_t MapDataset::GetObjectAreaKey(int32_t id)
{
    if (!roadMap_)
        return -1;
    ObjectAttributes attributes;
    MapObjectLayer::GetObjectAttributes(index_, attributes, id);
    return GetAreaKeyOfAttributes(id, attributes);
}

int32_t MapDataset::GetAreaKeyOfAttributes(int32_t id, const ObjectAttributes& attributes)
{
    return tables_.GetAreaIndex().GetCookieArea(static_cast<uint32_t>(id), attributes.flags);
}

bool MapDataset::GetObjectPostalCode(int32_t id, std::wstring& out)
{
    out.clear();
    if (!roadMap_)
        return false;
    ObjectAttributes attributes;
    MapObjectLayer::GetObjectAttributes(index_, attributes, id);
    return tables_.GetPostalCode(id, attributes.flags, out);
}

// Returns the 16-bit value behind a record's 4-byte key, hence the minimum of 6 bytes. A key equal
// to the id gives its own value; otherwise the value comes from the record after the one found.
// With keys 100 and 200, id 150 finds 100 and reads the value of 200. When no record follows, the
// result is 0.
uint16_t MapDataset::FindByKey(int32_t id)
{
    const TableFile& table = tables_.GetCountryCookies();
    if (!table.IsOpen() || table.GetRecordSize() < 6)
        return 0;
    const uint32_t u = static_cast<uint32_t>(id);
    const uint8_t key[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    TableIterator it = table.FindFloor(key, sizeof key, false);
    if (!it.IsValid())
        return 0;
    const uint8_t* record = it.GetRecord();
    const int32_t found = byteorder::ReadLEInt32(record);
    if (found == id)
        return ReadLE16(record + 4);
    it.Next();
    return it.IsValid() ? ReadLE16(it.GetRecord() + 4) : 0;
}

// For -1 and -2 out is left as it was, while the global function clears it before its own checks.
// The :: in the call is needed because this method hides that function's name.
bool MapDataset::CollectRelatedObjects(int32_t areaKey, std::vector<int32_t>& out)
{
    if (areaKey == -1 || areaKey == -2)
        return false;
    ReadLockGuard guard(lock_);
    return ::CollectRelatedObjects(tables_.GetAreaIndex(), areaKey, out);
}

// GetAreasOfType does not spread over related records for type 8, so its list holds one entry, a
// key or -1. The number is then parsed from the record's name: " 8" and "8a" both give 8, and a
// name without digits gives 0, the same as no state.
uint16_t MapDataset::FederalStateOf(int32_t areaKey)
{
    AreaIndex& areas = tables_.GetAreaIndex();
    const std::vector<int32_t> keys = areas.GetAreasOfType(areaKey, 8);
    if (keys.empty() || keys[0] == -1 || keys[0] == -2)
        return 0;
    AreaRecord record;
    if (!areas.GetFirstTree().ReadRecord(static_cast<uint32_t>(keys[0]) >> 1, record))
        return 0;
    // A federal state's record holds its number as its name, in decimal.
    size_t i = 0;
    while (i < record.name.size() && (record.name[i] == ' ' || record.name[i] == '\t'))
        ++i;
    uint32_t number = 0;
    for (; i < record.name.size() && record.name[i] >= '0' && record.name[i] <= '9'; ++i)
        number = number * 10 + static_cast<uint32_t>(record.name[i] - '0');
    return static_cast<uint16_t>(number);
}

uint16_t MapDataset::GetFederalStateNumber(int32_t areaKey)
{
    ReadLockGuard guard(lock_);
    return FederalStateOf(areaKey);
}

uint16_t MapDataset::GetObjectFederalState(int32_t id)
{
    const int32_t key = GetObjectAreaKey(id);
    if (key == -1 || key == -2)
        return 0;
    return FederalStateOf(key);
}

void MapDataset::GetElementTypeName(std::wstring& out, int32_t typeId)
{
    ReadLockGuard guard(lock_);
    out = tables_.GetElementTypes().GetName(typeId);
}

// Narrows in two stages: the spatial query returns the objects for the area's rectangle, and each
// object's own area key then decides whether it belongs to the area or to a related one. An area
// without a rectangle adds nothing.
void MapDataset::CollectTypes(TypeCodes& out, int32_t areaKey)
{
    AreaIndex& areas = tables_.GetAreaIndex();
    const GeoRect rect = areas.GetAreaRect(areaKey);
    if (rect.x1 == 0 && rect.y1 == 0 && rect.x2 == 0 && rect.y2 == 0)
        return;
    std::vector<int32_t> keys;
    ::CollectRelatedObjects(areas, areaKey, keys);
    // The related keys need not include the area itself, so it is added here. The sort must follow
    // because the loop uses a binary search; a duplicate does no harm there.
    keys.push_back(areaKey);
    std::sort(keys.begin(), keys.end());
    ResultSetPtr set = index_.IsOpen() ? index_.Query(DegreesToMicroDegrees(rect)) : ResultSetPtr();
    const uint32_t count = set ? set->GetCount() : 0;
    // Remembers the last key found in the list, which spares the search for runs of objects in one
    // area. The start value 0 matches no object, because GetCookieArea turns a stored 0 into -1.
    int32_t last = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ShapeRecord* record = set->GetAt(i);
        if (!record || !record->attributes)
            continue;
        const ObjectAttributes& a = *record->attributes;
        if (!IsTypedObject(a) || out.count(a.typeCode))
            continue;
        const int32_t key = GetAreaKeyOfAttributes(record->objectId, a);
        if (key == last) {
            out.insert(a.typeCode);
        } else if (std::binary_search(keys.begin(), keys.end(), key)) {
            out.insert(a.typeCode);
            last = key;
        }
    }
}

// The read lock covers the data set's own tables and is released before the drawer is entered.
// Types gather in a local set that replaces out at the end, so out becomes empty for an area
// without a rectangle.
void MapDataset::CollectTypesInArea(TypeCodes& out, int32_t areaKey)
{
    TypeCodes types;
    bool asked;
    {
        ReadLockGuard guard(lock_);
        const GeoRect rect = tables_.GetAreaIndex().GetAreaRect(areaKey);
        asked = !(rect.x1 == 0 && rect.y1 == 0 && rect.x2 == 0 && rect.y2 == 0);
        if (asked)
            CollectTypes(types, areaKey);
    }
    if (asked) {
        WithDrawer([&](MapDrawer::MapDrawerImpl& drawer) {
            if (drawer.HasOvermaps())
                drawer.CollectOvermapTypesInArea(types, areaKey);
        });
    }
    out = std::move(types);
}

// For -1 the filter stays empty and the types of the overmaps are appended as loose nodes with
// parent and depth -1. For an area those types are already in the filter, since CollectTypesInArea
// asks the overmaps itself.
void MapDataset::GetElementTypes(ElementTypeNodeList& out, int32_t areaKey)
{
    out.clear();
    std::set<int32_t> filter;
    if (areaKey != -1) {
        TypeCodes types;
        CollectTypesInArea(types, areaKey);
        for (uint32_t code : types)
            filter.insert(static_cast<int32_t>(code));
    }
    {
        ReadLockGuard guard(lock_);
        tables_.GetElementTypes().BuildTypeTree(filter, out);
    }
    TypeCodes overmapTypes;
    if (areaKey == -1) {
        WithDrawer([&](MapDrawer::MapDrawerImpl& drawer) {
            if (drawer.HasOvermaps())
                drawer.CollectOvermapTypesInArea(overmapTypes, -1);
        });
        for (uint32_t code : overmapTypes) {
            ElementTypeNodePtr node(new (std::nothrow) ElementTypeNode);
            if (!node)
                continue;
            node->id = static_cast<int32_t>(code);
            node->parent = -1;
            node->depth = -1;
            out.push_back(node);
        }
    }
}

// Adds to types instead of replacing it, and a type already there is not tested again. False is
// returned only for an all-zero rectangle, not for an empty result. A null postalCode means no
// postal code test.
bool MapDataset::CollectTypesIn(TypeCodes& types, const GeoRect& rect, const wchar_t* postalCode)
{
    if (rect.x1 == 0 && rect.y1 == 0 && rect.x2 == 0 && rect.y2 == 0)
        return false;
    {
        ReadLockGuard guard(lock_);
        ResultSetPtr set = index_.IsOpen() ? index_.Query(DegreesToMicroDegrees(rect)) : ResultSetPtr();
        const uint32_t count = set ? set->GetCount() : 0;
        std::wstring code;
        for (uint32_t i = 0; i < count; ++i) {
            const ShapeRecord* record = set->GetAt(i);
            if (!record || !record->attributes)
                continue;
            const ObjectAttributes& a = *record->attributes;
            if (!IsTypedObject(a) || types.count(a.typeCode))
                continue;
            // The comparison comes last because code is reused from object to object and counts
            // only after GetPostalCode has succeeded for this one.
            if (postalCode &&
                (!roadMap_ || !tables_.GetPostalCode(record->objectId, a.flags, code) || code != postalCode))
                continue;
            types.insert(a.typeCode);
        }
    }
    WithDrawer([&](MapDrawer::MapDrawerImpl& drawer) {
        if (!drawer.HasOvermaps())
            return;
        if (postalCode)
            drawer.CollectOvermapTypesWithPostalCode(types, rect, postalCode);
        else
            drawer.CollectOvermapTypesInRect(types, rect);
    });
    return true;
}

bool MapDataset::CollectTypesInRect(TypeCodes& types, const GeoRect& rect)
{
    return CollectTypesIn(types, rect, nullptr);
}

bool MapDataset::CollectTypesInRectWithPostalCode(TypeCodes& types, const GeoRect& rect, const wchar_t* postalCode)
{
    // Null would switch off the postal code test in CollectTypesIn and bring in types from the
    // whole rectangle, so it is turned away here.
    if (!postalCode)
        return false;
    return CollectTypesIn(types, rect, postalCode);
}
