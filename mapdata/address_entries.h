#pragma once
// The countries, federal states and areas of a map as the address search lists them, read
// from the map data set's tables and area trees. Entries that read the data set later (their
// area key or rectangle) remember the data set's open and answer as unknown once it ended.
#include <cstdint>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"

class IStreetIndexEngine;
class MapDataset;

class CountryEntry {
public:
    CountryEntry(MapDataset* dataset, IStreetIndexEngine* engine, uint16_t number, int32_t language, std::wstring name,
                 std::wstring alternative);
    virtual ~CountryEntry() = default;
    virtual const std::wstring& GetName() const { return name_; }
    virtual const std::wstring& GetAlternativeName() const { return alternative_; }
    virtual int32_t GetLanguage() const { return language_; }
    // From the street index engine; all zero without one.
    virtual GeoRect GetRect() const;
    // The first-tree area whose name is the number; -1 when none.
    virtual int32_t GetAreaKey();
    virtual uint16_t GetNumber() const { return number_; }

protected:
    MapDataset* dataset_;
    uint32_t generation_;
    IStreetIndexEngine* engine_;
    uint16_t number_;
    int32_t language_;
    std::wstring name_;
    std::wstring alternative_;
    int32_t areaKey_ = -1;
    bool areaKnown_ = false;
};
using CountryEntryPtr = six::RefCntPtr<CountryEntry>;

// Number: country in the high byte, state in the low byte.
class FederalStateEntry final : public CountryEntry {
public:
    using CountryEntry::CountryEntry;
    GeoRect GetRect() const override;
    int32_t GetAreaKey() override;
};
using FederalStateEntryPtr = six::RefCntPtr<FederalStateEntry>;

class AreaEntry {
public:
    AreaEntry(MapDataset* dataset, std::wstring name, int32_t objectId, int32_t areaKey, std::wstring label);
    virtual ~AreaEntry() = default;
    virtual const std::wstring& GetName() const { return name_; }
    virtual const std::wstring& GetSecondName() const { return second_; }
    virtual int32_t GetLanguage() const { return language_; }
    // When not known, the bounding rectangle of the area's map object, kept; all zero once
    // the data set's open has ended.
    virtual GeoRect GetRect();
    virtual int32_t GetAreaKey() const { return areaKey_; }
    virtual int32_t GetObjectId() const { return objectId_; }
    virtual const std::wstring& GetLabel() const { return label_; }
    virtual bool IsFromCookieTable() const { return fromCookies_; }

    void SetNames(std::wstring second, int32_t language, bool fromCookies)
    {
        second_ = std::move(second);
        language_ = language;
        fromCookies_ = fromCookies;
    }
    void SetRect(const GeoRect& rect)
    {
        rect_ = rect;
        rectKnown_ = true;
    }

private:
    MapDataset* dataset_;
    uint32_t generation_;
    std::wstring name_;
    std::wstring second_;
    int32_t language_ = 0;
    int32_t objectId_;
    int32_t areaKey_;
    std::wstring label_;
    GeoRect rect_;
    bool fromCookies_ = false;
    bool rectKnown_ = false;
};
using AreaEntryPtr = six::RefCntPtr<AreaEntry>;

// Warning 6 (component 12) without the countries table.
std::vector<CountryEntryPtr> GetCountries(MapDataset& dataset, IStreetIndexEngine* engine, int32_t language);
CountryEntryPtr GetCountry(MapDataset& dataset, IStreetIndexEngine* engine, uint16_t number, int32_t language);
// Warning 7 without the federal states table.
std::vector<FederalStateEntryPtr> GetFederalStates(MapDataset& dataset, uint16_t country, int32_t language);
FederalStateEntryPtr GetFederalState(MapDataset& dataset, uint16_t number, int32_t language);
// Null for no area, an area that is no place, or (error 8) an odd key without the second tree.
AreaEntryPtr GetAreaByKey(MapDataset& dataset, int32_t key);
// The area a point object stands for; null for other objects, unknown ids, objects without
// names or (cookie areas) without an area.
AreaEntryPtr GetAreaByObject(MapDataset& dataset, int32_t objectId, int32_t language);
