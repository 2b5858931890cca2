#include "mapdata/map_object.h"

#include "mapdata/map_dataset.h"

namespace {

const ObjectAttributes kUnknown{};

} // namespace

MapObject::MapObject(MapDataset* dataset, uint32_t generation, const ShapeRecord& record)
    : record_(record), id_(record.objectId), dataset_(dataset), generation_(generation), rect_(record.rect)
{
}

bool MapObject::IsCurrent() const
{
    return dataset_ && generation_ != 0 && dataset_->GetGeneration() == generation_;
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
        if (IsCurrent())
            dataset_->GetNameFile().GetAllNames(Attributes().link, name);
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
    if (!IsCurrent()) {
        out.push_back(-1);
        return;
    }
    dataset_->GetAreasOfType(out, key, type);
}

std::wstring MapObject::GetPostalCode()
{
    std::lock_guard<std::mutex> guard(lazyLock_);
    if (!postalCode_.empty() && postalCode_[0] == L'@') {
        std::wstring code;
        if (IsCurrent())
            dataset_->GetObjectPostalCode(id_, code);
        // The buffer of the format holds 16 characters with the terminator.
        if (code.size() > 15)
            code.resize(15);
        postalCode_ = code;
    }
    return postalCode_;
}

bool MapObject::GetNameWords(std::vector<NameWord>& out, bool filtered, bool baseNamesOnly)
{
    if (!IsCurrent())
        return false;
    ObjectAttributes attributes;
    if (!dataset_->GetObjectIndex().GetAttributes(id_, attributes))
        return false;
    return dataset_->GetNameFile().GetNameWords(attributes.link, out, filtered, baseNamesOnly);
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
    return IsCurrent() && dataset_->GetSignposts(id_, out);
}

void MapObject::GetAdasRecord(AdasRecordPtr& out)
{
    out.Reset();
    if (IsCurrent())
        dataset_->GetAdasRecord(out, id_);
}

void MapObject::GetPoiDescription(PoiDescriptionPtr& out)
{
    out.Reset();
    if (IsCurrent())
        dataset_->GetPoiDescription(out, id_);
}

bool MapObject::GetLaneConnectivity(std::vector<LaneConnectivityPtr>& out)
{
    if (!IsCurrent()) {
        out.clear();
        return false;
    }
    return dataset_->GetLaneConnectivity(id_, out);
}

bool MapObject::GetEntryPoints(std::vector<EntryPoint>& out)
{
    if (!dataset_)
        return false;
    ReadLockGuard guard(dataset_->GetLock());
    if (!IsCurrent())
        return false;
    return dataset_->GetEntryPoints(id_, out);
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
    if (!IsCurrent())
        return false;
    MapTableFlags flags = 0;
    dataset_->GetTableFlags(flags);
    if (!(flags & kTableHouseNumbers))
        return false;
    return dataset_->FindHouseNumbers(id_, query, maxSpan);
}

uint16_t MapObject::GetCountryNumber()
{
    return IsCurrent() ? dataset_->FindByKey(id_) : 0;
}

uint16_t MapObject::GetFederalStateNumber()
{
    return IsCurrent() ? dataset_->GetObjectFederalState(id_) : 0;
}

bool MapObject::GetAreaNamesOfType(int32_t type, std::vector<std::wstring>& out)
{
    std::vector<int32_t> keys;
    GetAreasOfType(keys, type);
    for (int32_t key : keys) {
        std::wstring name;
        if (IsCurrent())
            dataset_->GetAreaName(name, key);
        out.push_back(std::move(name));
    }
    return !out.empty();
}

int32_t MapObject::GetAreaKey()
{
    std::lock_guard<std::mutex> guard(lazyLock_);
    if (areaKey_ == 0)
        areaKey_ = IsCurrent() ? dataset_->GetObjectAreaKey(id_) : -1;
    return areaKey_;
}
