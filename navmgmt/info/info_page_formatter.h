#pragma once
// The info popup's pages, one per GetData call: the results of a search as they arrive, the
// selected result, the current destination, the country at the position, the points of the
// route plan, or the five fixed pages. The popup's body for the page shown is
// CInfoPopupFormatter's.
#include <cstdint>

#include "appcore/filler_data_source.h"
#include "appcore/poi_info_texts.h"
#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"
#include "poi/result_item.h"

// The record the popup's page filler provides.
struct InfoPageData {
    int32_t pageKind = 0;
    int32_t pageHandle = 0; // 0: no item, the end page
    int32_t pageNumber = 0;
    uint8_t first = 0;
    uint8_t start = 0; // the popup starts at this page
    CTextString subtitle;
    CTextString pageText;
    int32_t picture = 0; // image id, 0: none

    void Reset() { *this = InfoPageData(); }
};

class CInfoPageFormatter : public CNavFormatter, public IFillerDataSource<InfoPageData> {
public:
    // Page kinds: 2 search result handles (pushed through OnResultHandle), 3 the selected
    // result, 4 the current target, 5 the country at the position, 6 the route plan's points,
    // 7 the fixed pages; 1 is 2 while a search runs, else 3. startPoint: the route plan point
    // (from 0) the popup was opened for.
    CInfoPageFormatter(int32_t pageKind, int32_t startPoint);

    // The next page, or the end page (handle 0); false when no further page exists.
    bool GetData(InfoPageData& out) override;

private:
    // The manager's answers, asked before the queue is held: a producer holds the manager's
    // lock while it pushes.
    struct SearchState {
        int32_t selectedIndex = -1;
        ResultItemPtr selected;
    };

    bool PrepareNextItem();
    ResultItemPtr ChainOfPage(const SearchState& search);
    bool FillPage(const ResultItemPtr& chain, InfoPageData& out);
    bool FillExtPoiPage(const ResultItemPtr& chain, const std::wstring& key, InfoPageData& out);

    int32_t m_kind;
    int32_t m_startPoint;
    // The walk's state, guarded by the queue's lock (held for the whole GetData).
    bool m_firstCall = true;
    int32_t m_itemPosition = 0;
    int32_t m_pointCount = 0;
    int32_t m_pageHandle = 0;
    int32_t m_pageNumber = 0;
    int32_t m_pageCount = 0;
    bool m_first = false;
    CPoiPageList m_entries; // the ExtPoi pages of the item shown
};
