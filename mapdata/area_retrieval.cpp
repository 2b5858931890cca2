// The area operations of a map data set and the area, postal code and country of an object.
#include "mapdata/map_dataset.h"
#include "mapdata/object_layer.h"

namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

} // namespace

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
    const int32_t found = static_cast<int32_t>(record[0] | record[1] << 8 | record[2] << 16 | uint32_t(record[3]) << 24);
    if (found == id)
        return ReadU16(record + 4);
    it.Next();
    return it.IsValid() ? ReadU16(it.GetRecord() + 4) : 0;
}
