#pragma once
// Elements that stand for places on the map: cities, streets, positions, crossings, postcodes,
// POI categories, POIs, house numbers and their address points. They fill their map objects,
// positions and records on first use through their context; those steps run under the element's
// lock, as the search worker and the interface may both ask a shared element first.
//
// A position is a pair of coordinates; only exactly (0, 0) means "no position": a single zero
// coordinate (a place on the equator or the prime meridian) is a real one.
#include <cstdint>
#include <string>
#include <vector>

#include "addresssearch/address_data_reader.h"
#include "addresssearch/street_element.h"
#include "addresssearch/street_geometry.h"
#include "addresssearch/street_group.h"
#include "base/geo.h"
#include "mapdata/address_entries.h"
#include "mapdata/address_tables.h"
#include "poi/map_object_key.h"
#include "poi/result_item.h"
#include "routing/road_position.h"

// Value keys of these kinds.
constexpr int32_t kValuePoiValue = 5;
constexpr int32_t kValuePoiMode = 6;
constexpr int32_t kValueCategoryBitmap = 8;
constexpr int32_t kValuePoiFlag = 9;
constexpr int32_t kValuePoiRoadName = 10;
constexpr int32_t kValueSingleObject = 11;
constexpr int32_t kValueCrossingResolved = 12;
constexpr int32_t kValueCityClass = 13;

// Tolerance (degrees) within which two cities without numbers are the same: the magnitude of
// each coordinate's difference is compared, so the answer does not depend on the order.
constexpr float kCityPositionTolerance = 0.00009f;

// The number a map object is fetched with: bit 27 clear, its lower 28 bits only.
int32_t MapObjectNumber(uint32_t number);

class PositionedResultItem : public ResultItemImpl, public IRoadPositionQuery {
public:
    explicit PositionedResultItem(int32_t type) : ResultItemImpl(type) {}

    // (0, 0) when it has none.
    virtual GeoPoint GetPosition();
    // Stores the position; exactly (0, 0) removes it.
    virtual void SetPosition(float longitude, float latitude);
    // The map object, and the first point of its shape as position.
    void SetMapObjectWithPosition(const six::RefCntPtr<MapObject>& object);

    std::wstring WriteText(bool escaped) override;
    const wchar_t* ReadText(const wchar_t* fields, bool escaped) override;
    std::unique_ptr<IResultCompleter> CreateCompleter() override;
    six::RefCntPtr<ResultItemImpl> Clone() const override;

    // The places on the road the element stands for: its own position here, on no particular
    // link and side, when it has one.
    void QueryRoadPositions(std::vector<RoadPositionPtr>& out, const GeoPoint& reference, int32_t limit) override;

protected:
    // The position the text form carries.
    virtual GeoPoint TextPosition() { return GetPosition(); }
    bool UsableSource() const { return IsNaviLibOpen(Context()); }
    six::RefCntPtr<MapObject> FetchObject(uint32_t number) const;
};

class CoordinateResultItem : public PositionedResultItem {
public:
    CoordinateResultItem() : PositionedResultItem(kResultPosition) {}
    // Without a name, the element is named after the position.
    void SetPosition(float longitude, float latitude) override;
    six::RefCntPtr<ResultItemImpl> Clone() const override;
};

// Type 6: a city of the street index; streets and crossings above it find their objects
// through it.
class ResultItemKind6 : public PositionedResultItem {
public:
    ResultItemKind6() : PositionedResultItem(kResultCity) {}
    bool IsSameAs(const ResultItemPtr& other) const override;
    six::RefCntPtr<MapObject> GetMapObject() override;
    six::RefCntPtr<ResultItemImpl> Clone() const override;

    // The street index's area record of the city.
    void SetCityRecord(const AreaEntryPtr& record);
    AreaEntryPtr GetCityRecord() const;
    int32_t GetCityNumber() const { return cityNumber_; }
    void SetCityNumber(int32_t number) { cityNumber_ = number; }
    // The address search hit the city was made from: the streets, crossings and house numbers
    // above it are looked up in the address files within it. Setting it starts the element
    // afresh (no city record, number or class) named after the hit.
    void SetSearchRecord(const six::RefCntPtr<CityHit>& hit);
    six::RefCntPtr<CityHit> GetSearchRecord() const;
    // The class byte of the city (value 13).
    void SetCityClass(uint32_t kind) { Values().SetNumber(kValueCityClass, static_cast<int32_t>(kind & 0xFFu)); }

private:
    AreaEntryPtr record_;         // guarded by the lazy lock
    six::RefCntPtr<CityHit> hit_; // guarded by the lazy lock
    int32_t cityNumber_ = -1;     // -1: none
};

// Type 8: a street or named object that is one street element of the index.
class ResultItemKind8 : public PositionedResultItem {
public:
    ResultItemKind8() : PositionedResultItem(kResultObject) {}
    GeoPoint GetPosition() override;
    six::IntfPtr<IResultValues> GetPayload() override;
    six::RefCntPtr<ResultItemImpl> Clone() const override;
    // The places of the street element's house numbers (for no number: where the street lies).
    void QueryRoadPositions(std::vector<RoadPositionPtr>& out, const GeoPoint& reference, int32_t limit) override;

    void SetStreetElement(const StreetElementPtr& street);
    StreetElementPtr GetStreetElement() const;

protected:
    GeoPoint TextPosition() override;
    explicit ResultItemKind8(int32_t type) : PositionedResultItem(type) {}

private:
    StreetElementPtr street_; // guarded by the lazy lock
};

// Type 9: a street made of several map objects.
class ResultItemKind9 : public PositionedResultItem {
public:
    ResultItemKind9() : PositionedResultItem(kResultStreet) {}
    six::RefCntPtr<MapObject> GetMapObject() override;
    six::IntfPtr<IResultValues> GetPayload() override;
    std::wstring WriteText(bool escaped) override;
    six::RefCntPtr<ResultItemImpl> Clone() const override;

    void SetStreetRecord(const StreetGroupPtr& record);
    void SetObjectIds(const std::vector<uint32_t>& ids);
    // Filled once: from the street record, else from the street key within the city below.
    std::vector<uint32_t> GetObjectIds();
    // The street record, looked up through the city (or postal area) below when missing.
    StreetGroupPtr ResolveMapObjects();
    // The street's key in the street index's address files; both words all ones without one.
    const StreetRef& GetStreetKey() const { return streetKey_; }
    void SetStreetKey(const StreetRef& key) { streetKey_ = key; }

private:
    std::vector<uint32_t> ids_; // guarded by the lazy lock, like the record
    StreetGroupPtr record_;
    StreetRef streetKey_{{0xFFFFFFFFu, 0xFFFFFFFFu}};
};

// Type 11: a crossing of the street below.
class ResultItemKind11 : public PositionedResultItem {
public:
    ResultItemKind11() : PositionedResultItem(kResultCrossing) {}
    six::RefCntPtr<ResultItemImpl> Clone() const override;

    GeoPoint GetPosition() override;
    six::IntfPtr<IResultValues> GetPayload() override;

    void SetCrossingRecord(const CrossingHitPtr& record);
    CrossingHitPtr GetCrossingRecord() const;
    // A crossing known by key only: its record is the one crossing of the street below with
    // that street within the chain's city; unresolved (empty) when there are none or several.
    CrossingHitPtr ResolveCrossing();
    // The crossing street's key in the street index's address files; all ones without one.
    const StreetRef& GetCrossingKey() const { return crossingKey_; }
    void SetCrossingKey(const StreetRef& key) { crossingKey_ = key; }

private:
    CrossingHitPtr record_; // guarded by the lazy lock
    StreetRef crossingKey_{{0xFFFFFFFFu, 0xFFFFFFFFu}};
};

// Type 12: a full postcode with its position.
class ResultItemKind12 : public PositionedResultItem {
public:
    ResultItemKind12() : PositionedResultItem(kResultFullPostcode) {}
    six::RefCntPtr<ResultItemImpl> Clone() const override;
    void SetPostcodeRecord(const FullPostalCodeEntryPtr& record);

private:
    FullPostalCodeEntryPtr record_;
};

// Types 13 and 14: a POI category or subcategory.
class ResultItemKind13 : public ResultItemImpl {
public:
    explicit ResultItemKind13(int32_t type) : ResultItemImpl(type) {}
    std::wstring WriteText(bool escaped) override;
    const wchar_t* ReadText(const wchar_t* fields, bool escaped) override;
    std::unique_ptr<IResultCompleter> CreateCompleter() override;
    six::RefCntPtr<ResultItemImpl> Clone() const override;

    const MapObjectKey& GetObjectKey() const { return key_; }
    void SetObjectKey(const MapObjectKey& key);

private:
    MapObjectKey key_;
};

// Type 15: a point of interest: a type 8 element with the POI's type number, a mode and its
// extended attribute text.
class ResultItemKind15 : public ResultItemKind8 {
public:
    ResultItemKind15();
    // Mode 0, 1 or 2 in value 6.
    explicit ResultItemKind15(int32_t mode);
    std::wstring WriteText(bool escaped) override;
    const wchar_t* ReadText(const wchar_t* fields, bool escaped) override;
    six::RefCntPtr<ResultItemImpl> Clone() const override;

    int32_t GetPoiType() const { return poiType_; }
    void SetPoiType(int32_t type) { poiType_ = type; }
    // The POI's street element: as a type 8 element, with its type number; the road name
    // (value 10) is found again on first read.
    void SetPoiObject(const StreetElementPtr& poi);
    // Value 10: the name of the road at the POI, looked up on first read.
    void LoadValue(int32_t key) override;
    // Value 7 (the extended attribute text) is read from the map object first.
    six::IntfPtr<IResultValues> GetPayload() override;

private:
    void ReadExtendedText();

    int32_t poiType_ = -1;
};

// Type 16: a house number; its name is the number.
class ResultItemKind16 : public ResultItemImpl {
public:
    ResultItemKind16() : ResultItemImpl(kResultHouseNumber) {}
    std::unique_ptr<IResultCompleter> CreateCompleter() override;
    six::RefCntPtr<ResultItemImpl> Clone() const override;
    // -1 when the name holds no number.
    int32_t GetHouseNumberValue() const;
    // The address search hit the number was made from (shared by copies); the name becomes
    // its text.
    void SetHouseNumberRecord(const six::RefCntPtr<HouseNumberHit>& record);
    six::RefCntPtr<HouseNumberHit> GetHouseNumberRecord() const { return record_; }
    // The house-number entry of the address files; -1 without a record.
    int32_t GetEntryId() const;

private:
    six::RefCntPtr<HouseNumberHit> record_;
};

// Type 17: the address point of the house number below, on the street above that.
class ResultItemKind17 : public PositionedResultItem {
public:
    ResultItemKind17() : PositionedResultItem(kResultAddressPoint) {}
    six::RefCntPtr<ResultItemImpl> Clone() const override;
    void QueryRoadPositions(std::vector<RoadPositionPtr>& out, const GeoPoint& reference, int32_t limit) override;

    void SetAddressPoint(const MapPlaceResultPtr& point);
    // A house number found in a place: named after the number as found, its text the place's
    // name; point may be empty.
    void SetHit(const std::wstring& number, const std::wstring& placeName, const GeoPoint& at,
                const MapPlaceResultPtr& point);
    // Found from the house number below and the street of the chain when missing.
    MapPlaceResultPtr GetAddressPoint();

private:
    MapPlaceResultPtr point_; // guarded by the lazy lock
};

// Hands the kinds above to CreateResultItem's table.
void RegisterPlaceResultKinds(const std::function<void(int32_t, ResultItemFactory)>& add);
