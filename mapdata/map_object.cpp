#include "mapdata/map_object.h"

namespace {

const ObjectAttributes kUnknown{};

} // namespace

MapObject::MapObject(DatasetLinkPtr dataset, uint32_t generation, const ShapeRecord& record)
    : record_(record), id_(record.objectId), dataset_(std::move(dataset)), generation_(generation), rect_(record.rect)
{}

bool MapObject::IsCurrent() const
{
    return Read([](MapDataset&) {});
}

const ObjectAttributes& MapObject::Attributes() const
{
    return record_.attributes ? *record_.attributes : kUnknown;
}

std::wstring MapObject::GetName()
{
    std::lock_guard<std::mutex> guard(lazyLock_);
    if (!name_.empty() && name_[0] == L'@') {
        // Asked once: an object without a name keeps the empty text.
        std::wstring name;
        Read([&](MapDataset& dataset) { dataset.GetNameFile().GetAllNames(Attributes().link, name); });
        name_ = (!name.empty() && name[0] == L'@') ? std::wstring() : name;
    }
    return name_;
}

void MapObject::GetPoint(GeoPoint& out, int32_t index) const
{
    if (!record_.points || index < 0 || index >= record_.pointCount) {
        out = {};
        return;
    }
    out = MicroDegreesToDegrees(record_.points[index]);
}

void MapObject::GetAreasOfType(std::vector<int32_t>& out, int32_t type)
{
    out.clear();
    const int32_t key = GetAreaKey();
    if (type == -1) {
        out.push_back(key);
        return;
    }
    if (!Read([&](MapDataset& dataset) { dataset.GetAreasOfType(out, key, type); }))
        out.push_back(-1);
}

std::wstring MapObject::GetPostalCode()
{
    std::lock_guard<std::mutex> guard(lazyLock_);
    if (!postalCode_.empty() && postalCode_[0] == L'@') {
        std::wstring code;
        Read([&](MapDataset& dataset) { dataset.GetObjectPostalCode(id_, code); });
        // The buffer of the format holds 16 characters with the terminator.
        if (code.size() > 15)
            code.resize(15);
        postalCode_ = code;
    }
    return postalCode_;
}

bool MapObject::GetNameWords(std::vector<NameWord>& out, bool filtered, bool baseNamesOnly)
{
    bool result = false;
    Read([&](MapDataset& dataset) {
        ObjectAttributes attributes;
        if (dataset.GetObjectIndex().GetAttributes(id_, attributes))
            result = dataset.GetNameFile().GetNameWords(attributes.link, out, filtered, baseNamesOnly);
    });
    return result;
}

bool MapObject::GetAllNameWords(std::vector<std::wstring>& out)
{
    std::vector<NameWord> words;
    GetNameWords(words, true, true);
    for (const NameWord& word : words)
        out.push_back(word.text);
    return !out.empty();
}

bool MapObject::GetSignposts(std::vector<SignpostInfo>& out)
{
    out.clear();
    bool result = false;
    Read([&](MapDataset& dataset) { result = dataset.GetSignposts(id_, out); });
    return result;
}

void MapObject::GetAdasRecord(AdasRecordPtr& out)
{
    out.Reset();
    Read([&](MapDataset& dataset) { dataset.GetAdasRecord(out, id_); });
}

void MapObject::GetPoiDescription(PoiDescriptionPtr& out)
{
    out.Reset();
    Read([&](MapDataset& dataset) { dataset.GetPoiDescription(out, id_); });
}

bool MapObject::GetLaneConnectivity(std::vector<LaneConnectivityPtr>& out)
{
    out.clear();
    bool result = false;
    Read([&](MapDataset& dataset) { result = dataset.GetLaneConnectivity(id_, out); });
    return result;
}

bool MapObject::GetEntryPoints(std::vector<EntryPoint>& out)
{
    bool result = false;
    Read([&](MapDataset& dataset) { result = dataset.GetEntryPoints(id_, out); });
    return result;
}

bool MapObject::GetPoints(std::vector<GeoPoint>& out) const
{
    out.clear();
    const int16_t count = GetPointCount();
    for (int32_t i = 0; i < count; ++i) {
        GeoPoint p;
        GetPoint(p, i);
        out.push_back(p);
    }
    return !out.empty();
}

double MapObject::GetLength() const
{
    std::vector<GeoPoint> points;
    GetPoints(points);
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += FlatDistance(points[i - 1], points[i].x, points[i].y);
    return length;
}

bool MapObject::FindHouseNumbers(HouseNumberQuery& query, uint32_t maxSpan)
{
    bool result = false;
    Read([&](MapDataset& dataset) {
        MapTableFlags flags = 0;
        dataset.GetTableFlags(flags);
        if (flags & kTableHouseNumbers)
            result = dataset.FindHouseNumbers(id_, query, maxSpan);
    });
    return result;
}

uint16_t MapObject::GetCountryNumber()
{
    uint16_t number = 0;
    Read([&](MapDataset& dataset) { number = dataset.FindByKey(id_); });
    return number;
}

uint16_t MapObject::GetFederalStateNumber()
{
    uint16_t number = 0;
    Read([&](MapDataset& dataset) { number = dataset.GetObjectFederalState(id_); });
    return number;
}

bool MapObject::GetAreaNamesOfType(int32_t type, std::vector<std::wstring>& out)
{
    std::vector<int32_t> keys;
    GetAreasOfType(keys, type);
    for (int32_t key : keys) {
        std::wstring name;
        Read([&](MapDataset& dataset) { dataset.GetAreaName(name, key); });
        out.push_back(std::move(name));
    }
    return !out.empty();
}

int32_t MapObject::GetAreaKey()
{
    std::lock_guard<std::mutex> guard(lazyLock_);
    if (areaKey_ == 0) {
        int32_t key = -1;
        Read([&](MapDataset& dataset) { key = dataset.GetObjectAreaKey(id_); });
        areaKey_ = key;
    }
    return areaKey_;
}
