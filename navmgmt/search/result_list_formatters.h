#pragma once
// The list formatters of the search result lists: each GetData turns the oldest queued result
// handle into one list entry, showing the elements of the result chain its model lists. Every
// GetData holds the formatter's queue for the whole call and consumes exactly one entry; an
// entry whose handle the table no longer holds, or whose chain lacks the formatter's element,
// is consumed and answers false.
#include "navmgmt/search/complex_list_formatter.h"
#include "appcore/ui_names.h"

// Language texts of the nearby search's more-results entry.
constexpr int32_t kMoreResultsUpperText = ui::TXT_MORE_RESULTS;
constexpr int32_t kMoreResultsLowerText = ui::TXT_MORE_RESULTS_NOTE;

// Countries and federal states: the state above its country, else the country alone.
class CSearchListFormatter : public BaseComplexListFormatter {
public:
    bool GetData(CListEntryData* entry) override;
};

// A crossing over its place (type 7, else the place of type 6: text and name).
class CCrossingListFormatter : public BaseComplexListFormatter {
public:
    bool GetData(CListEntryData* entry) override;
};

// A house number with the place of its address point. Where the map's address format (flag 5)
// names the address points, the upper text carries that name and the lower text the area and
// the place the point lies in.
class CHouseNumberListFormatter : public BaseComplexListFormatter {
public:
    bool GetData(CListEntryData* entry) override;
};

class CPoiCategoryListFormatter : public BaseComplexListFormatter {
public:
    bool GetData(CListEntryData* entry) override;
};

class CPoiSubcategoryListFormatter : public BaseComplexListFormatter {
public:
    bool GetData(CListEntryData* entry) override;
};

// Points of interest with their distance from the search centre, else their address line;
// also the nearby search's more-results entry.
class CListEntriesFormatter : public BaseComplexListFormatter {
public:
    bool GetData(CListEntryData* entry) override;
};

// Streets (or POIs of the street's name) with their address line.
class CStreetListFormatter : public BaseComplexListFormatter {
public:
    bool GetData(CListEntryData* entry) override;
};

namespace navmgmt {

// Flag 5 of the current map's address format: house numbers are shown with the name of their
// address point. False without a map.
bool MapNamesAddressPoints();

} // namespace navmgmt
