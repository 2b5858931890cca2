#include "addresssearch/address_detail_reader.h"

#include <new>

#include "addresssearch/address_error.h"
#include "addresssearch/area_table.h"
#include "addresssearch/block_file_reader.h"
#include "addresssearch/house_number_ranges.h"
#include "addresssearch/index_table_reader.h"
#include "addresssearch/lazy_reader.h"
#include "addresssearch/lstreet_file.h"
#include "addresssearch/street_cross_files.h"
#include "addresssearch/street_group.h"
#include "addresssearch/street_index_engine.h"

// The crossing reader's questions answered by the engine's map.
class StreetMapAreaSource : public IObjectAreaSource {
public:
    explicit StreetMapAreaSource(IStreetMapAccess* map) : map_(map) {}
    int32_t GetObjectArea(uint32_t objectId) override { return map_ ? map_->GetObjectAttribute(objectId) : -1; }
    void GetAreasOfLevel(std::vector<int32_t>& out, int32_t area, int32_t level) override
    {
        out.clear();
        if (map_)
            map_->GetAreasOfLevel(out, area, level);
        else
            out.push_back(-1);
    }

private:
    IStreetMapAccess* map_; // not owned
};

namespace {

// A city reference with bit 0 set names a map object and has no street data.
bool HasStreetData(const CityHit& city)
{
    return (*city.GetReference() & 1u) == 0;
}
uint32_t AreaKeyOf(const CityHit& city)
{
    return *city.GetReference() >> 1;
}

std::wstring FirstName(IStreetMapAccess* map, uint32_t id)
{
    std::vector<std::wstring> names;
    if (map && map->GetNames(id, names) && !names.empty())
        return names[0];
    return {};
}

bool EndPoints(IStreetMapAccess* map, uint32_t id, GeoPoint& first, GeoPoint& last)
{
    std::vector<IntPoint> points;
    uint16_t type = 0;
    if (!map || !map->GetShape(id, points, type) || points.empty())
        return false;
    first = MicroDegreesToDegrees(points.front());
    last = MicroDegreesToDegrees(points.back());
    return true;
}

bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}
} // namespace

AddressDetailReader::AddressDetailReader(const std::wstring& folder, IStreetEngineState* engine)
    : folder_(folder), engine_(engine), map_(engine ? engine->GetMap() : nullptr)
{
    if (folder_.empty() || folder_.back() != L'\\')
        folder_ += L'\\';
}

AddressDetailReader::~AddressDetailReader() = default;

bool AddressDetailReader::Prepare(uint32_t needs)
{
    if (needs & kNeedIndex) {
        if (!CreateAndOpen(indexTable_, folder_ + L"CStreets"))
            return false;
    }
    if (needs & kNeedAreas) {
        if (!CreateAndOpen(areas_, folder_ + L"CStreetAreas.lst"))
            return false;
    }
    if (needs & kNeedAreaReps) {
        if (!CreateAndOpen(areaReps_, folder_ + L"CStreetAreaReps.bin"))
            return false;
    }
    if (needs & kNeedCross) {
        if (!CreateAndOpen(cross_, folder_ + L"CStreetCross.lst"))
            return false;
    }
    if (needs & kNeedCrossReps) {
        if (!CreateOnce(areaSource_, map_))
            return false;
        if (!CreateAndOpen(crossReps_, folder_ + L"CStreetCrossReps.bin", areaSource_.get(), nullptr))
            return false;
    }
    if (needs & kNeedNumbers) {
        if (!CreateAndOpen(numbers_, folder_ + L"CStreetHN.bin", nullptr))
            return false;
    }
    return true;
}

MapAreaResultPtr AddressDetailReader::MakeAreaResult(const CityHit& city)
{
    const uint32_t reference = *city.GetReference();
    uint32_t object = 0;
    uint32_t second = 0;
    GeoRect rect;
    const bool tableRecord = (reference & 1u) == 0;
    if (!tableRecord) {
        object = reference >> 1;
        second = map_ ? static_cast<uint32_t>(map_->GetObjectAttribute(object)) : 0xFFFFFFFFu;
    } else {
        second = reference >> 1;
        const int32_t table = (reference & 2u) ? 1 : 0;
        if (!map_ || !map_->ReadAreaRecord(table, reference >> 2, object, rect))
            rect = GeoRect();
    }
    std::wstring name;
    if (city.GetFlag() != 0) {
        name = city.GetName();
    } else if (map_) {
        StreetObjectRecord record;
        if (map_->GetObjectRecord(object, record))
            map_->GetNameOfRef(record.nameRef, name);
    }
    std::wstring label;
    if (map_ && !map_->GetObjectLabel(object, label))
        label.clear();
    const bool hasRect = rect.x1 != 0.0f || rect.y1 != 0.0f || rect.x2 != 0.0f || rect.y2 != 0.0f;
    MapAreaResultPtr result(new (std::nothrow) MapAreaResult(city.GetName(), name, object, second, label.substr(0, 16),
                                                             rect, city.GetKind(), tableRecord, hasRect, map_));
    if (!result)
        RaiseAddressError(kAddressErrorAllocation);
    return result;
}

bool AddressDetailReader::GetStreetObjectsInArea(const StreetHit& street, const CityHit& city,
                                                 std::vector<uint32_t>& objects, uint8_t& found)
{
    return GetStreetObjectsInArea(street.GetStreetRef(), city, objects, found);
}

bool AddressDetailReader::GetStreetObjectsInArea(const StreetRef& street, const CityHit& city,
                                                 std::vector<uint32_t>& objects, uint8_t& found)
{
    objects.clear();
    found = 0;
    if (!Prepare(kNeedIndex | kNeedAreas | kNeedAreaReps))
        return false;
    StreetRecordLinks links;
    if (!indexTable_->ReadRecord(street.words[1], links))
        return false;
    if (links.areas == 0 || !HasStreetData(city))
        return true;
    uint32_t value = 0;
    bool inArea = false;
    if (!KeyedList::Find(*areas_, links.areas, AreaKeyOf(city), value, inArea))
        return false;
    if (!inArea)
        return true;
    found = 1;
    return areaReps_->ReadObjects(value, objects);
}

bool AddressDetailReader::FindHouseNumberPositions(const StreetHit& street, const CityHit& city, const uint32_t& number,
                                                   std::vector<MapPlaceResultPtr>& out, uint8_t& found)
{
    return FindHouseNumberPositions(street.GetStreetRef(), street.GetName(), city, number, out, found);
}

bool AddressDetailReader::FindHouseNumberPositions(const StreetRef& street, const std::wstring& name,
                                                   const CityHit& city, uint32_t number,
                                                   std::vector<MapPlaceResultPtr>& out, uint8_t& found)
{
    out.clear();
    found = 0;
    if (!Prepare(kNeedIndex | kNeedAreas | kNeedAreaReps | kNeedNumbers))
        return false;
    StreetRecordLinks links;
    if (!indexTable_->ReadRecord(street.words[1], links))
        return false;
    if (links.areas == 0 || links.houseNumbers == 0 || !HasStreetData(city))
        return true;
    const uint32_t areaKey = AreaKeyOf(city);
    bool has = false;
    if (!numbers_->HasNumberInArea(links.houseNumbers, number, areaKey, has))
        return false;
    if (!has)
        return true;
    uint32_t value = 0;
    bool inArea = false;
    if (!KeyedList::Find(*areas_, links.areas, areaKey, value, inArea))
        return false;
    if (!inArea)
        return true;
    std::vector<uint32_t> objects;
    if (!areaReps_->ReadObjects(value, objects))
        return false;
    if (LStreetFile* file = engine_->GetLStreetFile())
        file->LoadKey(areaKey);
    StreetGroup group(engine_, name, objects, static_cast<int32_t>(areaKey), 1);
    // The number is known to lie in the area: a range of any span may hold it (a span limit of
    // 0 would refuse every range).
    out = group.FindHouseNumberPlaces(HouseNumber{number, 0}, StreetIndexEngine::kAnySpan);
    found = 1;
    return true;
}

bool AddressDetailReader::FindCrossingsInArea(const StreetHit& street, const StreetHit& other, const CityHit& city,
                                              std::vector<CrossingHitPtr>& out, uint8_t& found)
{
    return CollectCrossings(street.GetStreetRef(), street.GetName(), other.GetStreetRef(), other.GetName(), &city, out,
                            found);
}

bool AddressDetailReader::FindCrossingsInArea(const StreetRef& street, const std::wstring& streetName,
                                              const StreetRef& other, const std::wstring& otherName,
                                              const CityHit& city, std::vector<CrossingHitPtr>& out, uint8_t& found)
{
    return CollectCrossings(street, streetName, other, otherName, &city, out, found);
}

bool AddressDetailReader::FindCrossings(const StreetHit& street, const StreetHit& other,
                                        std::vector<CrossingHitPtr>& out, uint8_t& found)
{
    return CollectCrossings(street.GetStreetRef(), street.GetName(), other.GetStreetRef(), other.GetName(), nullptr,
                            out, found);
}

bool AddressDetailReader::CollectCrossings(const StreetRef& a, const std::wstring& aName, const StreetRef& b,
                                           const std::wstring& bName, const CityHit* city,
                                           std::vector<CrossingHitPtr>& out, uint8_t& found)
{
    out.clear();
    found = 0;
    if (!Prepare(kNeedIndex | kNeedCross | kNeedCrossReps))
        return false;
    StreetRecordLinks links;
    if (!indexTable_->ReadRecord(a.words[1], links))
        return false;
    uint32_t value = 0;
    bool listed = false;
    if (links.crossings != 0 && !KeyedList::Find(*cross_, links.crossings, b.words[0], value, listed))
        return false;
    if (!listed) {
        // Crossing is mutual: B's list naming A shows A's list damaged.
        bool back = false;
        if (!ListsStreetBack(*indexTable_, *cross_, b.words[1], a.words[0], back))
            return false;
        if (back)
            RaiseAddressError(kAddressErrorFile);
        return !back;
    }
    std::vector<ObjectPair> pairs;
    const uint32_t keyA = a.words[0];
    const uint32_t keyB = b.words[0];
    const bool ok = city ? crossReps_->ReadCrossing(value, keyA, keyB, AreaKeyOf(*city), pairs)
                         : crossReps_->ReadCrossing(value, keyA, keyB, pairs);
    if (!ok)
        return false;
    found = 1;
    const NameSeparators separators = map_ ? map_->GetSeparators() : NameSeparators();
    // Display-name selection: the name of the street the object's full name holds as a base
    // name, or the object's own name.
    auto select = [&](uint32_t id, const std::wstring& own, const std::wstring& streetName, std::wstring& text) {
        text = own;
        std::wstring full;
        return map_ && map_->GetFullName(id, full) &&
               StreetGeometrySearch::DisplayNameOf(full, streetName, separators, text);
    };
    for (const ObjectPair& pair : pairs) {
        GeoPoint pFirst, pLast, qFirst, qLast;
        if (!EndPoints(map_, pair.first, pFirst, pLast) || !EndPoints(map_, pair.second, qFirst, qLast)) {
            if (!map_)
                continue;
            // A crossing names objects of the map: one the map does not hold is damage.
            out.clear();
            found = 0;
            RaiseAddressError(kAddressErrorFile);
            return false;
        }
        const std::wstring pName = FirstName(map_, pair.first);
        const std::wstring qName = FirstName(map_, pair.second);
        std::wstring pa, pb, qa, qb;
        const bool pIsA = select(pair.first, pName, aName, pa);
        select(pair.first, pName, bName, pb);
        select(pair.second, qName, aName, qa);
        const bool qIsB = select(pair.second, qName, bName, qb);
        const bool startShared = SamePoint(pFirst, qFirst) || SamePoint(pFirst, qLast);
        const bool endShared = SamePoint(pLast, qFirst) || SamePoint(pLast, qLast);
        for (const auto& [shared, point] : {std::pair{startShared, pFirst}, std::pair{endShared, pLast}}) {
            if (!shared)
                continue;
            CrossingHitPtr hit(pIsA && qIsB
                                   ? new (std::nothrow) CrossingHit(pair.first, pair.second, pa + L"|" + qb, point)
                                   : new (std::nothrow) CrossingHit(pair.second, pair.first, qa + L"|" + pb, point));
            if (!hit) {
                RaiseAddressError(kAddressErrorAllocation);
                return false;
            }
            out.push_back(hit);
        }
    }
    return true;
}
