#pragma once
// The formatters of the three POI search dialogs (in a city, in a country, nearby). The dialog
// formatter rebuilds the whole dialog from the search session's selected result: it completes
// a missing country, shows the chosen category, subcategory and POI with their pictures,
// proposes the first category and subcategory while none is chosen and moves the focus to the
// line to fill next. The search-state formatter describes the dialog while a search runs in
// one of its lines: the active line and the texts of the lines above it.
//
// Lines: in a city place, category, subcategory, POI; in a country category, POI; nearby
// category, subcategory, POI (its country line always grayed). Interface thread only.
#include <cstdint>

#include "navmgmt/search/search_item_requester.h"

// The steps the six formatters share; no state of its own.
class CPoiSearchDialogFormatter : public CNavSearchItemRequester {
public:
    using CNavSearchItemRequester::CNavSearchItemRequester;

protected:
    enum class Scope { kPlace, kCountry, kNearby };

    // Nearby: mode 1 the selected result's (through the stored last country), any other mode
    // the country of the position's target; empty without one.
    CTextString NearbyCountryText(const ResultItemPtr& selected);
    void ShowElement(SearchDialogLine& line, int32_t type, const ResultItemPtr& element);
    // The first category of the scope, shown; the line grayed when there is none.
    void ProposeCategory(SearchDialogLine& line, Scope scope, const ResultItemPtr& parent);
    // The first subcategory of the category, shown; the category line's text and picture
    // when there is none.
    void ProposeSubcategory(SearchDialogLine& line, const SearchDialogLine& categoryLine, const ResultItemPtr& category,
                            bool inPlace);
    // The category line, the subcategory line below it and the POI line below that, shown from
    // the selected result or proposed; then the focus on the line to fill next.
    void ShowCategoryLines(SearchDialogSettings& out, int categoryLine, Scope scope, const ResultItemPtr& selected);
    // Whether the selected result has subcategories to offer.
    static bool HasSubcategories(const ResultItemPtr& selected, bool inPlace);
    // A POI chosen: the start button usable, the info button and option entries 1 to 3 off.
    void ShowChosenPoi(SearchDialogSettings& out, SearchDialogLine& line, const ResultItemPtr& selected);
    // The type-6 element's name, else the type-5 element's name when it has a text.
    CTextString PlaceName(const ResultItemPtr& selected);
    // The text given; a non-empty text also ungrays the line.
    static void WriteLine(SearchDialogLine& line, const CTextString& text);
    static void Activate(SearchDialogLine& line);
    // The search-state formatters' first steps; false without a current search.
    bool StartSearchState(SearchDialogSettings& out, int32_t& kind, ResultItemPtr& selected, bool nearby);
    // The category's text, when there is one.
    void WriteCategory(SearchDialogLine& line);
    // Line n = subcategory text, or the category text grayed when that is empty.
    void WriteSubcategoryOrCategory(SearchDialogLine& line);
};

class CInACityDlgFormatter : public CPoiSearchDialogFormatter {
public:
    using CPoiSearchDialogFormatter::CPoiSearchDialogFormatter;
    // Always true.
    bool GetData(SearchDialogSettings& out) override;
};

class CInACountryDlgFormatter : public CPoiSearchDialogFormatter {
public:
    using CPoiSearchDialogFormatter::CPoiSearchDialogFormatter;
    // Always true.
    bool GetData(SearchDialogSettings& out) override;
};

class CNearbyDlgFormatter : public CPoiSearchDialogFormatter {
public:
    using CPoiSearchDialogFormatter::CPoiSearchDialogFormatter;
    // Always true. Without a fix (around the vehicle) or a target (around the stored centre)
    // the lines still show what the user chose, grayed, with the start button grayed and the
    // focus left alone: a lapse of the fix must not wipe the dialog.
    bool GetData(SearchDialogSettings& out) override;
    // Whether the last fill lacked the position and it is there now: the dialog is to be
    // filled again.
    bool PositionReturned();

private:
    // Around the vehicle a valid fix, around the stored centre a current target.
    bool HasPosition();

    bool m_awaitsPosition = false; // the last fill lacked the position
};

// The search-state formatters: false without a current search. The record comes freshly made.
class CInACitySearchStateFormatter : public CPoiSearchDialogFormatter {
public:
    using CPoiSearchDialogFormatter::CPoiSearchDialogFormatter;
    bool GetData(SearchDialogSettings& out) override;
};

class CInACountrySearchStateFormatter : public CPoiSearchDialogFormatter {
public:
    using CPoiSearchDialogFormatter::CPoiSearchDialogFormatter;
    bool GetData(SearchDialogSettings& out) override;
};

class CNearbySearchStateFormatter : public CPoiSearchDialogFormatter {
public:
    using CPoiSearchDialogFormatter::CPoiSearchDialogFormatter;
    bool GetData(SearchDialogSettings& out) override;
};
