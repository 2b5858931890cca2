#pragma once
// What the search models reach below them on every call: the address search component (made
// on request), the result lists they hand it, the current map's address format and unit
// system. By default the core's component and the POI layer's lists; tests install their own
// through the slots below (ServiceSlot).
#include <cstdint>
#include <memory>

#include "addresssearch/address_search.h"
#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "poi/result_list.h"

using ResultListPtr = six::RefCntPtr<IResultList>;

// The lists the models build, one operation per list of the POI layer; each answers empty
// when the list cannot be made.
class ISearchModelLists {
public:
    virtual ~ISearchModelLists() = default;
    // Places by postal code (A) and by name (B) under the parent.
    virtual ResultListPtr PlacesByPostalCode(const ResultItemPtr& parent, const wchar_t* text) = 0;
    virtual ResultListPtr PlacesByName(const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                                       bool shortText) = 0;
    // Countries (C), countries with their federal states (D).
    virtual ResultListPtr Countries(const wchar_t* text, int32_t kind, int32_t language) = 0;
    virtual ResultListPtr CountriesAndStates(const wchar_t* text, int32_t kind, int32_t language) = 0;
    // Crossings (E) and house numbers (F) of a street element.
    virtual ResultListPtr Crossings(const ResultItemPtr& street, const wchar_t* text, int32_t kind) = 0;
    virtual ResultListPtr HouseNumbers(const ResultItemPtr& street, const wchar_t* text, int32_t kind) = 0;
    // POI categories, subcategories and POIs under the parent (G).
    virtual ResultListPtr PoisUnder(const ResultItemPtr& parent, const wchar_t* text, int32_t kind) = 0;
    // POIs in the ring between the radii (metres) around the centre (H).
    virtual ResultListPtr PoisInRing(const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                                     const GeoPoint& centre, uint32_t innerRadius, int32_t outerRadius) = 0;
    // Subcategories of the category element (I).
    virtual ResultListPtr Subcategories(const ResultItemPtr& category, const wchar_t* text, int32_t kind,
                                        bool region) = 0;
    // Streets with the POIs of their name: type 8 (J) or the street-first form (K).
    virtual ResultListPtr Streets(const ResultItemPtr& parent, const wchar_t* text, int32_t kind, bool flag) = 0;
    virtual ResultListPtr StreetFirstStreets(const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                                             bool flag) = 0;
    // POIs of the parent's subcategory or category (L).
    virtual ResultListPtr PoisOfCategory(const ResultItemPtr& parent, const wchar_t* text, int32_t kind) = 0;
    // The filter of FilteredCategories. scopePlace and scopeCountry are the filter's scope
    // bytes; withCategories: only the map's categories not of kind 1.
    struct CategoryFilter {
        bool scopePlace = false;
        bool scopeCountry = false;
        bool withCategories = false;
    };
    // POI categories whose names match (the filtered list).
    virtual ResultListPtr FilteredCategories(const ResultItemPtr& parent, const wchar_t* text, int32_t kind,
                                             const CategoryFilter& filter) = 0;
};

// The current map's unit system (1: the US settings, miles).
class IMapUnitSystemSource {
public:
    virtual ~IMapUnitSystemSource() = default;
    virtual int32_t GetUnitSystem() = 0;
};

// The address search the models drive, when not the core's.
class ISearchModelAddressSearch {
public:
    virtual ~ISearchModelAddressSearch() = default;
    virtual six::RefCntPtr<IAddressSearch> Get() = 0;
};

namespace navmgmt {

// The installed one, else the core's with the create flag; empty without an open core.
six::RefCntPtr<IAddressSearch> SearchComponent();
// The installed lists, else the POI layer's.
std::shared_ptr<ISearchModelLists> SearchLists();
// Flag 2 of the current map's address format: the street-first form of address entry (streets
// are elements of type 9, and the map has federal states). False without a map.
bool MapHasGeoStreets();
// The installed source's unit system; without one every map counts as metric (0).
int32_t MapUnitSystem();
// Installs the core's: the map database's value of the open map is its unit system (0 without
// a core or a map).
void InstallMapUnitSystemSource();
// The list as the address search runs it; empty for an empty list.
AddressSearchListPtr AsSearchList(const ResultListPtr& list);

} // namespace navmgmt
