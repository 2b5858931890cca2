#pragma once
// The search models of the destination dialogs: crossings and house numbers of a street, POI
// categories, subcategories and POIs (by category, nearby ring by ring, under a place), and
// streets with the POIs of their name. Each builds a result list for its name and hands it to
// the address search, whose worker delivers the results through the search session manager
// into the model (CSearchResultModel) and so to the listening list formatters.
//
// Threads: Start, Stop, Resume and Cancel run on the interface thread; AddResult, Finish and
// Reset on the address search worker, under the session manager's lock and then the model's.
// A Finish that goes on with another list only posts a command: the next list always starts
// on the interface thread.
#include <atomic>
#include <cstdint>
#include <string>

#include "base/geo.h"
#include "navmgmt/search/search_model_access.h"
#include "poi/search_result_model.h"

// Search kinds of the models, as the dialogs read them.
enum SearchModelKind : int32_t {
    kSearchKindCountry = 0,
    kSearchKindCityByName = 1,
    kSearchKindCityByPostalCode = 2,
    kSearchKindStreet = 3,
    kSearchKindHouseNumber = 4,
    kSearchKindCrossing = 7,
    kSearchKindPoiCategory = 9,
    kSearchKindPoiSubcategory = 10,
    kSearchKindPoiInCountry = 11,
    kSearchKindPoiInCity = 12,
    kSearchKindPoiNearby = 13,
};

// The list kind every model passes to its lists.
constexpr int32_t kSearchListKind = 4;

// Stop, Resume and Cancel reach the address search: Stop pauses it, Resume lets it go on,
// Cancel ends it and waits for the worker (a cancel the component does not confirm leaves the
// model active).
class CAddressSearchModel : public CSearchResultModel {
public:
    using CSearchResultModel::CSearchResultModel;
    bool Stop() override;
    bool Resume() override;
    bool Cancel() override;

protected:
    // Hands the list to the worker; false without a component or when it refuses the list.
    static bool StartOnWorker(const ResultListPtr& list);
    // The street element of the selected result: type 9 on maps of the street-first form, else 8.
    static ResultItemPtr SelectedStreet(const ResultItemPtr& selected);
    // Posts the listeners after the model's own entry went to their formatters.
    void PostListeners();
    // Whether the nearby search has a ring beyond the current one. The radii are read as a copy
    // under the manager's lock: the interface thread replaces them on a map selection or
    // settings reload while the worker ends a ring.
    static bool HasLargerRing();
    // Hands every listener's formatter the more-results entry, then posts the listeners.
    void OfferMoreResults(bool first);
    // The next list starts on the interface thread: a command resumes the current search there.
    static void PostResume();
    // The one-button message of a nearby search that found nothing in its last ring.
    static void ShowNothingFound();
};

class CCrossingSearchModel : public CAddressSearchModel {
public:
    CCrossingSearchModel(const std::wstring& name, uint32_t resultLimit) : CAddressSearchModel(name, resultLimit) {}
    int GetKind() override { return kSearchKindCrossing; }
    bool Start() override;
    // The crossings matching the name counted up to 2; -1 when no list can be built.
    int CountResults();
    // The first crossing, read at once; empty when there is none.
    void GetFirstResult(ResultItemPtr& out);

private:
    // Kept while the selected result stays the same object.
    bool BuildList();
    ResultListPtr list_;
    ResultItemPtr parent_;
};

class CHouseNumberSearchModel : public CAddressSearchModel {
public:
    CHouseNumberSearchModel(const std::wstring& name, uint32_t resultLimit) : CAddressSearchModel(name, resultLimit) {}
    int GetKind() override { return kSearchKindHouseNumber; }
    // A number the street does not have lists its two neighbours instead, at once.
    bool Start() override;
};

class CPoiCategorySearchModel : public CAddressSearchModel {
public:
    // scope: 0 within the country, 1 everywhere, 2 within the place.
    CPoiCategorySearchModel(const std::wstring& name, int32_t scope, uint32_t resultLimit)
        : CAddressSearchModel(name, resultLimit), scope_(scope)
    {}
    int GetKind() override { return kSearchKindPoiCategory; }
    bool Start() override;

private:
    int32_t scope_;
};

class CPoiSubcategorySearchModel : public CAddressSearchModel {
public:
    CPoiSubcategorySearchModel(const std::wstring& name, int32_t mode, uint32_t resultLimit)
        : CAddressSearchModel(name, resultLimit), mode_(mode)
    {}
    int GetKind() override { return kSearchKindPoiSubcategory; }
    bool Start() override;

private:
    int32_t mode_;
};

// Mode 0: POIs of the selected category or subcategory; 1: nearby, one ring of the nearby
// radii per start; 2: categories, subcategories and POIs under the selected place.
class CPoiSearchModel : public CAddressSearchModel {
public:
    // Starts the nearby search at the innermost ring.
    CPoiSearchModel(const std::wstring& name, int32_t mode, uint32_t resultLimit);
    int GetKind() override;
    bool Start() override;
    // Nearby: a finished ring goes on with the next one.
    bool Resume() override;
    bool Cancel() override;
    // Nearby: an empty ring advances by itself unless the map uses the US settings; a ring
    // with results, or an empty one on such a map, ends with the more-results entry unless it
    // is the last.
    void Finish() override;

private:
    int32_t mode_;
    GeoPoint centre_{0.0f, 0.0f}; // chosen by the first ring; interface thread only
    std::atomic<bool> cancelled_{false};
};

// Streets (and POIs of their name) under the chosen place, then, in search context 0, the
// POIs under it: two lists in one listing with one end entry.
class CStreetSearchModel : public CAddressSearchModel {
public:
    CStreetSearchModel(const std::wstring& name, uint32_t resultLimit) : CAddressSearchModel(name, resultLimit) {}
    int GetKind() override { return kSearchKindStreet; }
    bool Start() override;
    bool Resume() override;
    void Finish() override;

private:
    // 0 nothing started, 1 streets running, 2 streets done, 3 POIs running, 4 done. Written
    // by Start on the interface thread and by Finish on the worker.
    std::atomic<int32_t> phase_{0};
    std::atomic<int32_t> context_{0}; // the search context of the start
};
