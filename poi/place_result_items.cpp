/*
 * Turns records of the street index, the address files and the map into elements of a result
 * chain, each with a name, a text, a position and a map object. The setters store a record and
 * refill the values taken from it; many getters fetch what is still absent on first use and keep
 * it. An element that holds just a key or a number finds its record through the elements below it,
 * reached by GetNext, so a crossing needs its street and city there. Where LazyMutex is taken,
 * nested calls take it again on the same thread, and it comes before the value map's own lock.
 * WriteText and ReadText handle the base class's fields first, then their own, in the same order.
 */
#include "poi/place_result_items.h"

#include <cmath>

#include "addresssearch/address_detail_reader.h"
#include "addresssearch/street_index_engine.h"
#include "mapdata/house_number.h"
#include "mapdata/retrieval_engine.h"
#include "poi/area_result_items.h"
#include "poi/poi_category_table.h"
#include "poi/result_actions.h"
#include "poi/result_resolver.h"
#include "routing/geometry_services.h"
#include "poi/result_text.h"

namespace {

// A cap on the search, not on the results: ResultItemKind8::GetPosition uses just the first place
// found, and ResultItemKind17::GetAddressPoint picks one from the list.
constexpr int32_t kHouseNumberLimit = 5000; // places asked of a street at most
constexpr double kAddressPointReach = 1.5;  // metres between a position and its address point

// A place on a road that a result offers to the route calculation.
class ResultRoadPosition : public IRoadPosition {
public:
    // A position that belongs to no known road object is given link -1 and side 2, as
    // PositionedResultItem::QueryRoadPositions does.
    ResultRoadPosition(const GeoPoint& at, int32_t link, int32_t side) : at_(at), link_(link), side_(side) {}
    GeoPoint GetPosition() const override { return at_; }
    int32_t GetLinkNumber() const override { return link_; }
    int32_t GetSide() const override { return side_; }

private:
    GeoPoint at_;
    int32_t link_;
    int32_t side_;
};

// House-number places name their side 0 (left numbers) or 1 (right numbers); 3 is an estimate.
int32_t RoadSideOfPlace(uint32_t kind)
{
    // Every kind other than 0 and 1 becomes 2, so an estimate (3) gets the same side as a bare
    // position without a road.
    return kind == 0 ? 0 : kind == 1 ? 1 : 2;
}

RoadPositionPtr RoadPositionOfPlace(const MapPlaceResult& place)
{
    return RoadPositionPtr(new ResultRoadPosition(place.GetPoint(), MapObjectNumber(place.GetObjectNumber()),
                                                  RoadSideOfPlace(place.GetKind())));
}

// A null item casts to null, so a failed FindResultItemOfType can be passed straight in and one
// test covers both "not there" and "of another class". The returned pointer holds no reference:
// the chain must stay alive while it is used.
template <class Kind> Kind* KindOf(const ResultItemPtr& item)
{
    return dynamic_cast<Kind*>(item.Get());
}

// Empty while the navigation library is not open, so callers have to test the result before they
// use it.
six::RefCntPtr<StreetIndexEngine> StreetIndexOf(const six::IntfPtr<IComponentContext>& context)
{
    six::RefCntPtr<StreetIndexEngine> index;
    if (IsNaviLibOpen(context))
        context->GetStreetIndex(index);
    return index;
}

six::RefCntPtr<AddressDetailReader> DetailReaderOf(const six::IntfPtr<IComponentContext>& context)
{
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(context);
    return index ? index->CreateAddressDetailReader() : six::RefCntPtr<AddressDetailReader>();
}

// The address search hit of the chain's city, empty without one.
six::RefCntPtr<CityHit> CityHitOfChain(const ResultItemPtr& chain)
{
    auto* city = KindOf<ResultItemKind6>(FindResultItemOfType(chain, kResultCity));
    return city ? city->GetSearchRecord() : six::RefCntPtr<CityHit>();
}

// Both words must be all ones for the key to count as absent. A key of 0xFFFFFFFF and 5 is still a
// key.
bool HasKey(const StreetRef& key)
{
    return !(key.words[0] == 0xFFFFFFFFu && key.words[1] == 0xFFFFFFFFu);
}

} // namespace

// With bit 27 (0x08000000) set the number is kept whole; otherwise its top four bits are dropped.
// So 0x10000005 becomes 5, while 0xF8000005 keeps every bit and turns negative, and 0xFFFFFFFF
// comes out as -1.
int32_t MapObjectNumber(uint32_t number)
{
    return static_cast<int32_t>((number & 0x08000000u) != 0 ? number : (number & 0x0FFFFFFFu));
}

// Positioned elements.

GeoPoint PositionedResultItem::GetPosition()
{
    GeoPoint at;
    Values().GetPoint(ResultAttributePosition, at.x, at.y);
    return at;
}

// The pair (0, 0) means "no position" and removes the value instead of storing it. That keeps
// Has(ResultAttributePosition) meaningful, which ResultItemKind8::GetPosition relies on to decide
// whether to search. A single zero is an ordinary coordinate: (0, 51.5) is stored.
void PositionedResultItem::SetPosition(float longitude, float latitude)
{
    if (longitude == 0.0f && latitude == 0.0f)
        Values().Remove(ResultAttributePosition);
    else
        Values().SetPoint(ResultAttributePosition, longitude, latitude);
}

// Object and position change together under the lock, the position being the object's first point.
// Callers such as ResultItemKind6::GetMapObject hold the lock already, so LazyMutex has to be
// recursive.
void PositionedResultItem::SetMapObjectWithPosition(const six::RefCntPtr<MapObject>& object)
{
    std::lock_guard lock(LazyMutex());
    SetMapObject(object);
    GeoPoint first;
    if (object && object->GetPointCount() > 0)
        object->GetPoint(first, 0);
    SetPosition(first.x, first.y);
}

// The position written comes from TextPosition, not GetPosition, so that a class can write another
// point than the one it reports; ResultItemKind8 does so.
std::wstring PositionedResultItem::WriteText(bool escaped)
{
    const GeoPoint at = TextPosition();
    std::wstring out = ResultItemImpl::WriteText(escaped);
    AppendPositionFields(out, at.x, at.y);
    return out;
}

const wchar_t* PositionedResultItem::ReadText(const wchar_t* fields, bool escaped)
{
    const wchar_t* next = ResultItemImpl::ReadText(fields, escaped);
    float longitude = 0, latitude = 0;
    bool ok = false, valid = false;
    // The two flags answer different questions: ok decides whether reading can go on, valid
    // whether the numbers may be used. Fields that are ok but not valid leave the element's
    // position as it was.
    next = ReadPositionFields(next, longitude, latitude, ok, valid);
    // "0.00000|0.00000" is what elements without a position write.
    if (valid && !(longitude == 0.0f && latitude == 0.0f))
        SetPosition(longitude, latitude);
    return ok ? next : nullptr;
}

std::unique_ptr<IResultCompleter> PositionedResultItem::CreateCompleter()
{
    return MakeResultAction(GetType(), Context());
}

six::RefCntPtr<ResultItemImpl> PositionedResultItem::Clone() const
{
    return six::RefCntPtr<ResultItemImpl>(new PositionedResultItem(*this));
}

// Offers at most one place, the element's own position, with no link and no side. The list stays
// empty for a limit of 0 or less and for an element without a position. Derived classes fall back
// on this when they have no street or address point.
void PositionedResultItem::QueryRoadPositions(std::vector<RoadPositionPtr>& out, const GeoPoint& /*reference*/,
                                              int32_t limit)
{
    out.clear();
    const GeoPoint at = GetPosition();
    if (limit > 0 && (at.x != 0.0f || at.y != 0.0f))
        out.push_back(RoadPositionPtr(new ResultRoadPosition(at, -1, 2)));
}

// Object numbers in records can carry extra top bits, so they pass through MapObjectNumber before
// the engine is asked. The result is empty without a usable source or an engine, and callers check
// for that.
six::RefCntPtr<MapObject> PositionedResultItem::FetchObject(uint32_t number) const
{
    six::IntfPtr<IRetrievalEngine> engine;
    if (UsableSource())
        Context()->GetRetrievalEngine(engine);
    MapObjectPtr object;
    if (engine)
        engine->GetObject(object, MapObjectNumber(number));
    return object;
}

// Position.

void CoordinateResultItem::SetPosition(float longitude, float latitude)
{
    PositionedResultItem::SetPosition(longitude, latitude);
    // The coordinates become the name, longitude first, just when there is none yet. A name set
    // earlier survives, and so does the one made here when the position changes later.
    if (Name().empty() && !(longitude == 0.0f && latitude == 0.0f)) {
        const std::wstring name = FormatCoordinate(longitude) + L"," + FormatCoordinate(latitude);
        SetName(name.c_str());
    }
}

six::RefCntPtr<ResultItemImpl> CoordinateResultItem::Clone() const
{
    return six::RefCntPtr<ResultItemImpl>(new CoordinateResultItem(*this));
}

// City.

bool ResultItemKind6::IsSameAs(const ResultItemPtr& other) const
{
    if (!ResultItemImpl::IsSameAs(other))
        return false;
    auto* city = KindOf<ResultItemKind6>(other);
    if (!city)
        return false;
    // When both city numbers are known they decide alone: 7 and 9 differ even at the same point.
    // If either is -1, as after SetSearchRecord, the positions are compared instead, and both axes
    // must lie within the tolerance.
    if (cityNumber_ != -1 && city->cityNumber_ != -1)
        return cityNumber_ == city->cityNumber_;
    GeoPoint a, b;
    const_cast<ResultValueMap&>(Values()).GetPoint(ResultAttributePosition, a.x, a.y);
    city->Values().GetPoint(ResultAttributePosition, b.x, b.y);
    return std::fabs(a.x - b.x) < kCityPositionTolerance && std::fabs(a.y - b.y) < kCityPositionTolerance;
}

six::RefCntPtr<MapObject> ResultItemKind6::GetMapObject()
{
    std::lock_guard lock(LazyMutex());
    six::RefCntPtr<MapObject> object = ResultItemImpl::GetMapObject();
    // Makes up for a source that was not usable when SetCityRecord ran. The object is stored
    // together with its position, so later calls get it from the base class without another fetch.
    if (!object && record_ && UsableSource()) {
        object = FetchObject(static_cast<uint32_t>(record_->GetObjectId()));
        if (object)
            SetMapObjectWithPosition(object);
    }
    return object;
}

void ResultItemKind6::SetCityRecord(const AreaEntryPtr& record)
{
    std::lock_guard lock(LazyMutex());
    record_ = record;
    if (!record_) {
        SetName(nullptr);
        SetText(nullptr);
        SetMapObject({});
        SetPosition(0, 0);
        return;
    }
    SetName(record_->GetName().c_str());
    SetText(record_->GetSecondName().c_str());
    // Name, text and city number come from the record itself and are set even without a usable
    // data source. The map object and position need the source and can follow later through
    // GetMapObject.
    cityNumber_ = record_->GetAreaKey();
    if (UsableSource()) {
        if (six::RefCntPtr<MapObject> object = FetchObject(static_cast<uint32_t>(record_->GetObjectId())))
            SetMapObjectWithPosition(object);
    }
}

AreaEntryPtr ResultItemKind6::GetCityRecord() const
{
    std::lock_guard lock(LazyMutex());
    return record_;
}

void ResultItemKind6::SetSearchRecord(const six::RefCntPtr<CityHit>& hit)
{
    std::lock_guard lock(LazyMutex());
    hit_ = hit;
    record_.Reset();
    // A search hit brings no area key here, so the number of an earlier record must not stay:
    // IsSameAs would trust it before looking at positions. The record goes for the same reason,
    // since GetMapObject would fetch its object.
    cityNumber_ = -1;
    Values().Remove(kValueCityClass);
    SetName(hit_ ? hit_->GetName().c_str() : nullptr);
    SetText(nullptr);
}

six::RefCntPtr<CityHit> ResultItemKind6::GetSearchRecord() const
{
    std::lock_guard lock(LazyMutex());
    return hit_;
}

six::RefCntPtr<ResultItemImpl> ResultItemKind6::Clone() const
{
    // Other threads may be filling the lazy members, so the copy is made under the lock; otherwise
    // it could take a record without the values that belong to it. The other Clone methods that
    // lock do it for this reason.
    std::lock_guard lock(LazyMutex());
    return six::RefCntPtr<ResultItemImpl>(new ResultItemKind6(*this));
}

// Street element.

void ResultItemKind8::SetStreetElement(const StreetElementPtr& street)
{
    std::lock_guard lock(LazyMutex());
    street_ = street;
    SetMapObject({});
    Values().Remove(ResultAttributePosition); // taken from the street element again
    if (!street_) {
        SetName(nullptr);
        SetText(nullptr);
        return;
    }
    SetText(street_->GetLabel().c_str());
    SetName(street_->GetName().c_str());
    // Sets the object without its position. GetPosition takes the position from the street's
    // places instead, which is why the stored one was removed above.
    SetMapObject(FetchObject(street_->GetKey()));
}

StreetElementPtr ResultItemKind8::GetStreetElement() const
{
    std::lock_guard lock(LazyMutex());
    return street_;
}

GeoPoint ResultItemKind8::GetPosition()
{
    std::lock_guard lock(LazyMutex());
    // Searches just while no position is stored. The first place found for a blank house number
    // supplies it, and SetPosition keeps it for later calls. If no place is found nothing is
    // stored, and the next call searches again.
    if (!Values().Has(ResultAttributePosition) && street_) {
        std::vector<MapPlaceResultPtr> places;
        street_->FindHouseNumberPlaces(places, HouseNumber{}, kHouseNumberLimit);
        if (!places.empty() && places.front()) {
            const GeoPoint at = places.front()->GetPoint();
            SetPosition(at.x, at.y);
        }
    }
    return PositionedResultItem::GetPosition();
}

six::IntfPtr<IResultValues> ResultItemKind8::GetPayload()
{
    // Called for its side effect: it stores the position among the values, so that the payload
    // contains it.
    GetPosition();
    return PositionedResultItem::GetPayload();
}

GeoPoint ResultItemKind8::TextPosition()
{
    StreetElementPtr street = GetStreetElement();
    if (street) {
        if (six::RefCntPtr<MapObject> object = FetchObject(street->GetKey())) {
            std::vector<GeoPoint> points;
            object->GetPoints(points);
            // A shape of one point gives that point; a longer one gives the middle of its first
            // segment, whatever follows. Points (10.0, 50.0) and (10.2, 50.4) give (10.1, 50.2).
            if (points.size() == 1)
                return points[0];
            if (points.size() >= 2)
                return GeoPoint{(points[0].x + points[1].x) * 0.5f, (points[0].y + points[1].y) * 0.5f};
        }
    }
    // Without its data source or shape the element's own position is written.
    return GetPosition();
}

void ResultItemKind8::QueryRoadPositions(std::vector<RoadPositionPtr>& out, const GeoPoint& reference, int32_t limit)
{
    out.clear();
    StreetElementPtr street = GetStreetElement();
    if (!street)
        return PositionedResultItem::QueryRoadPositions(out, reference, limit);
    std::vector<MapPlaceResultPtr> places;
    street->FindHouseNumberPlaces(places, HouseNumber{}, static_cast<uint32_t>(limit));
    for (const MapPlaceResultPtr& place : places) {
        // Empty places are skipped and do not count towards the limit. With a limit of 0 or less
        // the loop stops at once, because the empty list already has that many entries.
        if (static_cast<int32_t>(out.size()) >= limit)
            break;
        if (place)
            out.push_back(RoadPositionOfPlace(*place));
    }
}

six::RefCntPtr<ResultItemImpl> ResultItemKind8::Clone() const
{
    std::lock_guard lock(LazyMutex());
    return six::RefCntPtr<ResultItemImpl>(new ResultItemKind8(*this));
}

// Street of several objects.

void ResultItemKind9::SetStreetRecord(const StreetGroupPtr& record)
{
    std::lock_guard lock(LazyMutex());
    // GetObjectIds returns stored numbers before it looks at the record, so those of the previous
    // street must go or they would hide the new record's. The single-object value is removed too,
    // because GetPayload works it out just when it is absent.
    ids_.clear();
    SetMapObject({});
    Values().Remove(ResultAttributePosition);
    Values().Remove(kValueSingleObject);
    SetText(nullptr);
    record_ = record;
    SetName(record_ ? record_->GetName().c_str() : nullptr);
}

void ResultItemKind9::SetObjectIds(const std::vector<uint32_t>& ids)
{
    std::lock_guard lock(LazyMutex());
    ids_ = ids;
}

// Numbers already held win, then those of the street record, then a search of the address files by
// street key within the city below. An empty result is not remembered as final: the next call
// tries again, which matters when the source or the chain was not ready before.
std::vector<uint32_t> ResultItemKind9::GetObjectIds()
{
    std::lock_guard lock(LazyMutex());
    if (!ids_.empty())
        return ids_;
    if (record_) {
        ids_ = record_->GetObjectIds();
    } else if (HasKey(streetKey_) && UsableSource()) {
        // A street of the address files: its objects within the city below.
        six::RefCntPtr<CityHit> city = CityHitOfChain(GetNext());
        // The reader is created just when there is a city hit, so testing the reader below also
        // guarantees that *city can be dereferenced.
        six::RefCntPtr<AddressDetailReader> reader =
            city ? DetailReaderOf(Context()) : six::RefCntPtr<AddressDetailReader>();
        uint8_t found = 0;
        std::vector<uint32_t> ids;
        // The numbers count just when the call succeeds and also reports a find. They are
        // collected in a local list, so a failed search leaves ids_ untouched.
        if (reader && reader->GetStreetObjectsInArea(streetKey_, *city, ids, found) && found)
            ids_ = std::move(ids);
    }
    return ids_;
}

// Builds the group once from the object numbers and keeps it as the record. What lies below in the
// chain decides its area: a city gives its city number, a place its postal code as label, and
// anything else leaves the area at -1. Without numbers or an index the record stays empty, and a
// later call can still succeed.
StreetGroupPtr ResultItemKind9::ResolveMapObjects()
{
    std::lock_guard lock(LazyMutex());
    if (record_ || !UsableSource())
        return record_;
    const std::vector<uint32_t> ids = GetObjectIds();
    six::RefCntPtr<StreetIndexEngine> index = StreetIndexOf(Context());
    if (ids.empty() || !index)
        return record_;
    if (auto* city = KindOf<ResultItemKind6>(FindResultItemOfType(GetNext(), kResultCity))) {
        record_ = index->MakeGroup(ids, Name(), city->GetCityNumber());
    } else if (auto* place = KindOf<PlaceResultItem>(FindResultItemOfType(GetNext(), kResultPlace))) {
        // A street of a postal code area: the group carries the code, in no area of its own.
        const PostalCodeEntryPtr& postal = place->GetPostalRecord();
        record_ = index->MakeGroupWithLabel(ids, Name(), postal ? postal->GetPostalCode() : place->Text(), -1);
    } else {
        record_ = index->MakeGroup(ids, Name(), -1);
    }
    return record_;
}

six::RefCntPtr<MapObject> ResultItemKind9::GetMapObject()
{
    std::lock_guard lock(LazyMutex());
    six::RefCntPtr<MapObject> object = ResultItemImpl::GetMapObject();
    if (!object) {
        const std::vector<uint32_t> ids = GetObjectIds();
        if (!ids.empty()) {
            // The first object stands for the whole street, and its first point becomes the
            // street's position.
            object = FetchObject(ids.front());
            if (object)
                SetMapObjectWithPosition(object);
        }
    }
    return object;
}

six::IntfPtr<IResultValues> ResultItemKind9::GetPayload()
{
    {
        std::lock_guard lock(LazyMutex());
        if (!Values().Has(kValueSingleObject)) {
            const std::vector<uint32_t> ids = GetObjectIds();
            // Becomes 1 for exactly one object and 0 for several, so three numbers give 0. With no
            // numbers the value is left unset, and a later payload tries again.
            if (!ids.empty())
                Values().SetNumber(kValueSingleObject, ids.size() == 1 ? 1 : 0);
        }
    }
    return PositionedResultItem::GetPayload();
}

std::wstring ResultItemKind9::WriteText(bool escaped)
{
    GetMapObject(); // the position written is the first object's
    return PositionedResultItem::WriteText(escaped);
}

six::RefCntPtr<ResultItemImpl> ResultItemKind9::Clone() const
{
    std::lock_guard lock(LazyMutex());
    return six::RefCntPtr<ResultItemImpl>(new ResultItemKind9(*this));
}

// Crossing.

void ResultItemKind11::SetCrossingRecord(const CrossingHitPtr& record)
{
    std::lock_guard lock(LazyMutex());
    SetName(nullptr);
    SetText(nullptr);
    SetMapObject({});
    Values().Remove(ResultAttributePosition);
    record_ = record;
    if (record_) {
        // The crossing's second object supplies the map object and the text, while the name comes
        // from the record. The position is the crossing's own point, hence SetMapObject and not
        // SetMapObjectWithPosition.
        if (six::RefCntPtr<MapObject> object = FetchObject(record_->GetSecondObject())) {
            SetMapObject(object);
            SetText(object->GetName().c_str());
        }
        SetName(record_->GetSecondName().c_str());
        const GeoPoint at = record_->GetPoint();
        SetPosition(at.x, at.y);
    }
    // Written for an empty record as well. GetPayload tests just whether the value exists, so a 0
    // also keeps it from searching, whereas GetPosition calls ResolveCrossing regardless.
    Values().SetNumber(kValueCrossingResolved, record_ ? 1 : 0);
}

CrossingHitPtr ResultItemKind11::GetCrossingRecord() const
{
    std::lock_guard lock(LazyMutex());
    return record_;
}

CrossingHitPtr ResultItemKind11::ResolveCrossing()
{
    std::lock_guard lock(LazyMutex());
    // A search needs the crossing's key, a city hit below, and a street below that has a key of
    // its own. If one is absent the element stays unresolved and keeps its name.
    if (record_ || !HasKey(crossingKey_) || !UsableSource())
        return record_;
    six::RefCntPtr<CityHit> city = CityHitOfChain(GetNext());
    auto* street = KindOf<ResultItemKind9>(FindResultItemOfType(GetNext(), kResultStreet));
    if (!city || !street || !HasKey(street->GetStreetKey()))
        return record_;
    six::RefCntPtr<AddressDetailReader> reader = DetailReaderOf(Context());
    std::vector<CrossingHitPtr> crossings;
    uint8_t found = 0;
    const std::wstring own = Name();
    // Exactly one crossing is accepted. If two streets meet twice in the city, nothing here tells
    // which crossing is meant, so the record stays empty. SetCrossingRecord then replaces name,
    // text and position.
    if (reader &&
        reader->FindCrossingsInArea(street->GetStreetKey(), street->Name(), crossingKey_, own, *city, crossings,
                                    found) &&
        found && crossings.size() == 1 && crossings.front()) {
        SetCrossingRecord(crossings.front());
    }
    return record_;
}

GeoPoint ResultItemKind11::GetPosition()
{
    ResolveCrossing();
    return PositionedResultItem::GetPosition();
}

six::IntfPtr<IResultValues> ResultItemKind11::GetPayload()
{
    if (!Values().Has(kValueCrossingResolved))
        ResolveCrossing();
    return PositionedResultItem::GetPayload();
}

six::RefCntPtr<ResultItemImpl> ResultItemKind11::Clone() const
{
    std::lock_guard lock(LazyMutex());
    return six::RefCntPtr<ResultItemImpl>(new ResultItemKind11(*this));
}

// Full postcode.

void ResultItemKind12::SetPostcodeRecord(const FullPostalCodeEntryPtr& record)
{
    record_ = record;
    // Without a record the code is an empty string and the point is (0, 0), so name and text are
    // emptied and SetPosition removes the position.
    const std::wstring code = record_ ? record_->GetPostalCode() : std::wstring();
    SetName(code.c_str());
    SetText(code.c_str());
    const GeoPoint at = record_ ? record_->GetPosition() : GeoPoint{};
    SetPosition(at.x, at.y);
}

six::RefCntPtr<ResultItemImpl> ResultItemKind12::Clone() const
{
    return six::RefCntPtr<ResultItemImpl>(new ResultItemKind12(*this));
}

// POI category.

void ResultItemKind13::SetObjectKey(const MapObjectKey& key)
{
    key_ = key;
    // An invalid key is stored as well, but it leaves the name alone and takes away the bitmap of
    // the category before it.
    if (key_.IsValid()) {
        SetName(key_.GetName().c_str());
        Values().SetText(kValueCategoryBitmap, key_.GetBitmap());
    } else {
        Values().Remove(kValueCategoryBitmap);
    }
}

std::wstring ResultItemKind13::WriteText(bool escaped)
{
    const CategoryKey ids = key_.GetIds();
    std::wstring out = ResultItemImpl::WriteText(escaped);
    out += kFieldSeparator;
    // Both numbers share one field, for example "12,3" for id 12 and map key 3. The sort key is
    // not written; ReadText passes -1 in its place.
    out += std::to_wstring(ids.id) + L"," + std::to_wstring(ids.mapKey);
    return out;
}

const wchar_t* ResultItemKind13::ReadText(const wchar_t* fields, bool escaped)
{
    const wchar_t* next = ResultItemImpl::ReadText(fields, escaped);
    std::wstring field;
    const wchar_t* after = NextField(next, field);
    const size_t comma = field.find(L',');
    if (!next || field.empty() || comma == std::wstring::npos)
        return nullptr;
    // The conversion stops at the comma, so "12,3" gives 12 here and 3 from the character after
    // the comma. A field without a comma was already rejected above.
    const int32_t id = static_cast<int32_t>(std::wcstol(field.c_str(), nullptr, 10));
    const int32_t mapKey = static_cast<int32_t>(std::wcstol(field.c_str() + comma + 1, nullptr, 10));
    MapObjectKey entry;
    six::RefCntPtr<IPoiCategoryTable> holder;
    POICategoryTable* catalogue = CatalogueOf(Context(), holder);
    // Without a catalogue (no data source) the ids alone are kept, with the name as written.
    if (catalogue && catalogue->GetEntry(CategoryKey{-1, id, mapKey}, entry)) {
        SetObjectKey(entry);
    } else {
        key_.SetIds(-1, id, mapKey);
        Values().Remove(kValueCategoryBitmap);
    }
    return after;
}

std::unique_ptr<IResultCompleter> ResultItemKind13::CreateCompleter()
{
    return MakeResultAction(GetType(), Context());
}

six::RefCntPtr<ResultItemImpl> ResultItemKind13::Clone() const
{
    return six::RefCntPtr<ResultItemImpl>(new ResultItemKind13(*this));
}

// POI.

ResultItemKind15::ResultItemKind15() : ResultItemKind8(kResultPoi) {}

ResultItemKind15::ResultItemKind15(int32_t mode) : ResultItemKind8(kResultPoi)
{
    Values().SetNumber(kValuePoiMode, mode);
}

void ResultItemKind15::SetPoiObject(const StreetElementPtr& poi)
{
    std::lock_guard lock(LazyMutex());
    // Has to run before ReadExtendedText, which reads the description from the map object set
    // here. The old extended text is removed in between, because ReadExtendedText writes nothing
    // when there is no description and the previous text would remain.
    SetStreetElement(poi);
    poiType_ = poi ? static_cast<int32_t>(poi->GetType()) : -1;
    Values().Remove(ResultAttributeExtended);
    Values().Remove(kValuePoiRoadName);
    ReadExtendedText();
}

void ResultItemKind15::ReadExtendedText()
{
    std::lock_guard lock(LazyMutex());
    six::RefCntPtr<MapObject> object = ResultItemImpl::GetMapObject();
    PoiDescriptionPtr description;
    if (object)
        object->GetPoiDescription(description);
    // Nothing is stored without a description, so the next GetPayload, finding no extended text,
    // asks again.
    if (!description)
        return;
    std::wstring text;
    description->GetText(text);
    Values().SetText(ResultAttributeExtended, text);
}

six::IntfPtr<IResultValues> ResultItemKind15::GetPayload()
{
    {
        std::lock_guard lock(LazyMutex());
        if (!Values().Has(ResultAttributeExtended))
            ReadExtendedText();
    }
    return ResultItemKind8::GetPayload();
}

void ResultItemKind15::LoadValue(int32_t key)
{
    // Runs under the value map's own lock, which serialises it: the element's lazy lock is not
    // taken here (it is always taken before the map's).
    if (key != kValuePoiRoadName || Values().Has(kValuePoiRoadName))
        return;
    GeoPoint at;
    // Reads the stored position directly. GetPosition would take the lazy lock while the map's
    // lock is held, the reverse of the usual order, and two threads could then block each other.
    Values().GetPoint(ResultAttributePosition, at.x, at.y);
    std::wstring name;
    six::IntfPtr<IRetrievalEngine> engine;
    if (UsableSource() && !(at.x == 0.0f && at.y == 0.0f))
        Context()->GetRetrievalEngine(engine);
    if (engine) {
        GeoRect rect{at.x, at.y, at.x, at.y};
        InflateRect(rect, GeoPoint{0.0001f, 0.0001f});
        if (MapObjectPtr road = QueryLocation(engine.Get(), rect, L"", 1001, 1100, 10, true))
            GetObjectName(road, name);
    }
    // An empty name is stored too. The value then exists, and the test at the top ends later calls
    // without another search of the map.
    Values().SetText(kValuePoiRoadName, name);
}

std::wstring ResultItemKind15::WriteText(bool escaped)
{
    std::wstring out = ResultItemKind8::WriteText(escaped);
    // Bit 0x800 marks a type that belongs to one map. Its map number sits above the low 12 bits
    // and can change with the map set, so the low 12 bits and the map's key are written instead:
    // 0x5812 is written as 2066 with that key. Other types are written whole with map key 0.
    const bool local = (poiType_ & 0x800) != 0;
    int32_t mapKey = 0;
    if (local) {
        ResultItemPtr below = GetNext();
        // A category directly below already knows the map key; otherwise the catalogue finds the
        // map from the full type, map number included.
        if (auto* category = KindOf<ResultItemKind13>(below)) {
            mapKey = category->GetObjectKey().GetIds().mapKey;
        } else {
            six::RefCntPtr<IPoiCategoryTable> holder;
            if (POICategoryTable* catalogue = CatalogueOf(Context(), holder))
                if (MapFileEntryPtr map = catalogue->GetMapOfType(poiType_))
                    mapKey = static_cast<int32_t>(map->mapKey);
        }
    }
    int32_t mode = -1;
    if (!Values().GetNumber(kValuePoiMode, mode))
        mode = -1;
    out += kFieldSeparator;
    out += std::to_wstring(local ? (poiType_ & 0xFFF) : poiType_) + L"," + std::to_wstring(mapKey);
    AppendNumberField(out, mode);
    return out;
}

const wchar_t* ResultItemKind15::ReadText(const wchar_t* fields, bool escaped)
{
    const wchar_t* next = ResultItemKind8::ReadText(fields, escaped);
    std::wstring field;
    const wchar_t* after = NextField(next, field);
    if (!next || field.empty())
        return nullptr;
    poiType_ = static_cast<int32_t>(std::wcstol(field.c_str(), nullptr, 10));
    const size_t comma = field.find(L',');
    six::RefCntPtr<IPoiCategoryTable> holder;
    POICategoryTable* catalogue = UsableSource() ? CatalogueOf(Context(), holder) : nullptr;
    if ((poiType_ & 0x800) != 0 && comma != std::wstring::npos && catalogue) {
        // A map-local type carries the map's number in the map set, which may have changed
        // since the text was written.
        const auto mapKey = static_cast<uint32_t>(std::wcstoul(field.c_str() + comma + 1, nullptr, 10));
        // Puts the map's present number back above the low 12 bits. For "2066,7", if the map with
        // key 7 now has number 3, 0x812 becomes 0x3812. If the map is not found, the type stays as
        // written, without a map number.
        if (MapFileEntryPtr map = catalogue->GetMap(mapKey))
            poiType_ = static_cast<int32_t>((static_cast<uint32_t>(poiType_) & 0xFFFFu) | 0x800u |
                                            (static_cast<uint32_t>(map->mapNumber) << 12));
    }
    int32_t mode = -1;
    bool ok = false;
    after = ReadNumberField(after, mode, ok);
    // WriteText writes -1 when there is no mode. Just 0 to 2 are taken over, so an element written
    // without a mode is read back without one.
    if (ok && mode >= 0 && mode <= 2)
        Values().SetNumber(kValuePoiMode, mode);
    return after;
}

six::RefCntPtr<ResultItemImpl> ResultItemKind15::Clone() const
{
    std::lock_guard lock(LazyMutex());
    return six::RefCntPtr<ResultItemImpl>(new ResultItemKind15(*this));
}

// House number.

int32_t ResultItemKind16::GetHouseNumberValue() const
{
    if (Name().empty())
        return -1;
    HouseNumber number;
    number.Parse(Name().c_str());
    // A parsed number of 0 counts as no number, so callers see -1 both for an empty name and for a
    // name without a usable number.
    return number.number == 0 ? -1 : static_cast<int32_t>(number.number);
}

void ResultItemKind16::SetHouseNumberRecord(const six::RefCntPtr<HouseNumberHit>& record)
{
    record_ = record;
    SetMapObject({});
    SetText(nullptr);
    SetName(record_ ? record_->GetName().c_str() : nullptr);
}

int32_t ResultItemKind16::GetEntryId() const
{
    return record_ ? static_cast<int32_t>(*record_->GetReference()) : -1;
}

std::unique_ptr<IResultCompleter> ResultItemKind16::CreateCompleter()
{
    return MakeResultAction(GetType(), Context());
}

six::RefCntPtr<ResultItemImpl> ResultItemKind16::Clone() const
{
    return six::RefCntPtr<ResultItemImpl>(new ResultItemKind16(*this));
}

// Address point.

void ResultItemKind17::SetAddressPoint(const MapPlaceResultPtr& point)
{
    std::lock_guard lock(LazyMutex());
    point_ = point;
    SetMapObject({});
    SetText(nullptr);
    SetName(nullptr);
    // Cleared before the test for an empty point, so that an element reset with no point does not
    // keep the place of the previous one.
    Values().Remove(ResultAttributePosition);
    if (!point_)
        return;
    if (six::RefCntPtr<MapObject> object = FetchObject(point_->GetObjectNumber())) {
        SetMapObject(object);
        SetText(object->GetName().c_str());
    }
    SetName(point_->GetName().c_str());
    const GeoPoint at = point_->GetPoint();
    SetPosition(at.x, at.y);
}

// Takes number, place name and position as given, without fetching a map object. The point may be
// empty; GetAddressPoint then looks for it through the chain.
void ResultItemKind17::SetHit(const std::wstring& number, const std::wstring& placeName, const GeoPoint& at,
                              const MapPlaceResultPtr& point)
{
    std::lock_guard lock(LazyMutex());
    point_ = point;
    SetMapObject({});
    SetName(number.c_str());
    SetText(placeName.c_str());
    SetPosition(at.x, at.y);
}

MapPlaceResultPtr ResultItemKind17::GetAddressPoint()
{
    std::lock_guard lock(LazyMutex());
    ResultItemPtr below = GetNext();
    // A search is possible just with a house number directly below, since it supplies the number
    // to look for. The street is then sought further down: a single street object first, otherwise
    // a street of several objects.
    if (point_ || !below || below->GetType() != kResultHouseNumber)
        return point_;
    HouseNumber number;
    if (const wchar_t* name = below->GetName())
        number.Parse(name);
    const GeoPoint at = GetPosition();
    std::vector<MapPlaceResultPtr> candidates;
    if (auto* street = KindOf<ResultItemKind8>(FindResultItemOfType(below, kResultObject))) {
        if (StreetElementPtr element = street->GetStreetElement())
            element->FindHouseNumberPlaces(candidates, number, kHouseNumberLimit);
    } else if (auto* street = KindOf<ResultItemKind9>(FindResultItemOfType(below, kResultStreet))) {
        if (StreetGroupPtr group = street->ResolveMapObjects())
            candidates = group->FindHouseNumberPlaces(number, kHouseNumberLimit);
    }
    MapPlaceResultPtr chosen;
    // A single candidate is taken however far away it lies. Among several, the first within 1.5
    // metres of the element's own position wins: with candidates at 8 and 1.2 metres it is the
    // second. If none is that near, the point stays empty and the next call searches again.
    if (candidates.size() == 1) {
        chosen = candidates.front();
    } else {
        for (const MapPlaceResultPtr& candidate : candidates) {
            if (candidate && FlatDistance(candidate->GetPoint(), at.x, at.y) <= kAddressPointReach) {
                chosen = candidate;
                break;
            }
        }
    }
    point_ = chosen;
    return point_;
}

void ResultItemKind17::QueryRoadPositions(std::vector<RoadPositionPtr>& out, const GeoPoint& reference, int32_t limit)
{
    out.clear();
    MapPlaceResultPtr point = GetAddressPoint();
    if (!point)
        return PositionedResultItem::QueryRoadPositions(out, reference, limit);
    // An address point is one place on one road, so a single entry is enough, whatever the limit
    // above 0.
    if (limit > 0)
        out.push_back(RoadPositionOfPlace(*point));
}

six::RefCntPtr<ResultItemImpl> ResultItemKind17::Clone() const
{
    std::lock_guard lock(LazyMutex());
    return six::RefCntPtr<ResultItemImpl>(new ResultItemKind17(*this));
}

void RegisterPlaceResultKinds(const std::function<void(int32_t, ResultItemFactory)>& add)
{
    add(kResultCity, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new ResultItemKind6); });
    add(kResultObject, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new ResultItemKind8); });
    add(kResultStreet, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new ResultItemKind9); });
    add(kResultPosition, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new CoordinateResultItem); });
    add(kResultCrossing, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new ResultItemKind11); });
    add(kResultFullPostcode, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new ResultItemKind12); });
    // ResultItemKind13 serves both categories and subcategories, so these two factories pass on
    // the requested type. The others ignore it, as their classes each stand for one type.
    add(kResultPoiCategory, [](int32_t t) { return six::RefCntPtr<ResultItemImpl>(new ResultItemKind13(t)); });
    add(kResultPoiSubcategory, [](int32_t t) { return six::RefCntPtr<ResultItemImpl>(new ResultItemKind13(t)); });
    add(kResultPoi, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new ResultItemKind15); });
    add(kResultHouseNumber, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new ResultItemKind16); });
    add(kResultAddressPoint, [](int32_t) { return six::RefCntPtr<ResultItemImpl>(new ResultItemKind17); });
}
