#pragma once
// The add-ons popup's list, produced like a search result list: the model hands one result
// handle per usable add-on (its id) to its listeners, inside Start on the interface thread,
// and the formatter turns each handle into the add-on's name and picture.
#include <cstdint>

#include "navmgmt/search/complex_list_formatter.h"
#include "poi/search_result_model.h"

// The add-on list's search kind, as the dialogs read it.
constexpr int32_t kSearchKindAddOnList = 16;

class CAddOnListModel : public CSearchResultModel {
public:
    CAddOnListModel() : CSearchResultModel(L"", 0) {}
    int GetKind() override { return kSearchKindAddOnList; }
    // Every usable add-on (first flag on the first only), then the closing handle 0 (first
    // when none was usable); then posts each listener. True always.
    bool Start() override;
    bool Stop() override { return false; }
    bool Resume() override { return false; }
    bool Cancel() override { return true; }
    void Finish() override {}
};

class CAddOnListFormatter : public BaseComplexListFormatter {
public:
    // The oldest queued handle: handle 0 as it is; an add-on's id with its name (upper text)
    // and picture id (icon). False when nothing is queued, or when the add-on is gone from
    // the module since the list was made.
    bool GetData(CListEntryData* entry) override;
};
