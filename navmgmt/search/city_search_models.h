#pragma once
// The city and country search models, and the list formatter of the city search. The city
// model finds places by name or by postal code under the country or federal state chosen
// last (or under the selected result); the country model lists the countries, or countries
// and federal states, of the map.
#include <atomic>
#include <cstdint>
#include <string>

#include "navmgmt/search/complex_list_formatter.h"
#include "navmgmt/search/search_models.h"

class CCitySearchModel : public CAddressSearchModel {
public:
    // A text shorter than two characters gets a result limit of 1: the list asks for each
    // further entry itself.
    CCitySearchModel(const std::wstring& name, uint32_t resultLimit);
    int GetKind() override;
    bool Start() override;
    // The text holds a digit.
    bool IsPostalCode() const;
    // Builds the list for the text; false when nothing can be searched.
    bool BuildResultList();
    // The places of the text, at most 8; -1 when no list can be built.
    int CountPlaces();
    // The first place, read at once; empty when none.
    ResultItemPtr GetSingleResult();

    // Whether the last city list built by any model was a postal code list (interface
    // thread only).
    static bool LastSearchWasPostalCode();
    static void ResetLastSearchForTesting();

private:
    ResultListPtr list_;
    std::atomic<bool> postalCode_{false};
    bool modeChanged_ = false;
};

class CCountrySearchModel : public CAddressSearchModel {
public:
    CCountrySearchModel(const std::wstring& name, uint32_t resultLimit) : CAddressSearchModel(name, resultLimit) {}
    int GetKind() override { return kSearchKindCountry; }
    bool Start() override;
    // Maps without federal states drop federal states; maps with them drop countries of
    // number 0 and, in dialog 8, countries without a federal state.
    bool AcceptResult(ResultItemPtr* item) override;

private:
    // Read by Start on the interface thread: AcceptResult runs on the worker, inside the
    // address search's own notification.
    std::atomic<bool> geoStreets_{false};
};

class CCityListFormatter : public BaseComplexListFormatter {
public:
    bool GetData(CListEntryData* entry) override;
};
