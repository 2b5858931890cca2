/*
 * Walks the items of one page kind and turns them into popup pages, one per GetData call. While
 * the page handle is nonzero, an item is in progress and further calls return its next pages; once
 * it is 0, the next call fetches a new item through PrepareNextItem. ChainOfPage resolves the
 * handle to a result chain, and FillPage or FillExtPoiPage writes texts and picture and clears the
 * handle after the item's last page. The fixed pages need no chain and are written in GetData
 * itself. A true return with handle 0 in the record is the end page; false means this call
 * produced no page.
 */
#include "navmgmt/info/info_page_formatter.h"

#include <memory>
#include <string>

#include "appcore/poi_picture.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/gps_target_maker.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/poi_info_text.h"
#include "navmgmt/info/ext_poi_pages.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/frame/localised_text.h"
#include "navmgmt/search/complex_list_formatter.h"
#include "poi/geo_result_proxy.h"

using namespace navmgmt;

namespace {

constexpr int32_t kFixedPageCount = 5;
constexpr int32_t kFixedPagePicture = ui::IMG_INFO_PICTURE;
constexpr int32_t kFixedPageTitleText = ui::TXT_INFO_PAGES;
constexpr int32_t kFixedPageFirstText = ui::TXT_INFO_PAGE_1;
// Country pictures 249 to 330 stand for the country numbers 1 to 82.
constexpr int32_t kCountryPictureBase = 248;
constexpr int32_t kLastCountryWithPicture = 82;

CTextString Text(int32_t id)
{
    return navmgmt::Localised(id);
}

using navmgmt::NameOf;

int32_t PictureOfPoi(const ResultItemPtr& chain)
{
    return static_cast<int32_t>(GetPoiPicture(kResultPoi, chain, std::wstring()));
}

} // namespace

CInfoPageFormatter::CInfoPageFormatter(int32_t pageKind, int32_t startPoint)
    : m_kind(pageKind), m_startPoint(startPoint)
{
    // Kind 1 is settled once, so the whole walk keeps one source even if the search ends in
    // between. Without a manager it becomes 3.
    if (m_kind == 1) {
        const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
        m_kind = manager && manager->HasCurrentSearch() ? 2 : 3;
    }
}

bool CInfoPageFormatter::GetData(InfoPageData& out)
{
    SearchState search;
    if (m_kind == 2 || m_kind == 3) {
        if (const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance()) {
            // Kind 2 needs just the index, to recognise the start page; kind 3 shows the selected
            // result itself.
            search.selectedIndex = manager->GetSelectedIndex();
            if (m_kind == 3)
                search.selected = manager->GetSelectedResult();
        }
    }
    const auto queue = LockQueue();
    // Clearing first means that neither the end page nor a failed call carries texts or a picture
    // of the page before.
    out.Reset();
    out.pageKind = m_kind;
    // The item in progress still has pages, and none of them is the first page of the walk any
    // more.
    if (m_pageHandle != 0) {
        m_first = false;
    } else {
        if (!PrepareNextItem())
            return false;
        // No item was left: the record stays empty apart from its kind and the first flag. An
        // empty route plan gives this on the first call, with first set to 1.
        if (m_pageHandle == 0) {
            out.first = m_first ? 1 : 0;
            return true;
        }
    }

    // Only an item's page number 0 can be the start page. Kind 2 also wants the selected result's
    // handle, and kind 6 the point asked for: start point 2 matches handle 3.
    bool start = m_pageNumber == 0;
    if (m_kind == 2)
        start = start && m_pageHandle == search.selectedIndex;
    else if (m_kind == 6)
        start = start && m_pageHandle == m_startPoint + 1;
    out.start = start ? 1 : 0;

    if (m_kind == 7) {
        if (m_pageNumber >= m_pageCount)
            return false;
        out.pageHandle = m_pageHandle;
        out.pageNumber = m_pageNumber;
        out.first = m_first ? 1 : 0;
        out.picture = kFixedPagePicture;
        out.subtitle = Text(kFixedPageTitleText);
        out.pageText = Text(kFixedPageFirstText + m_pageNumber);
        // Numbers 0 to 4 are shown. After 4 the count of 5 is reached and the handle drops to 0,
        // so the next call gives the end page.
        if (++m_pageNumber >= m_pageCount)
            m_pageHandle = 0;
        return true;
    }

    const ResultItemPtr chain = ChainOfPage(search);
    if (!chain) {
        // The item is gone (a result dropped, a point removed): the walk goes on past it.
        m_pageHandle = 0;
        return false;
    }
    // Copied before FillPage runs, because that may clear m_pageHandle and advance m_pageNumber
    // for the next call.
    out.pageHandle = m_pageHandle;
    out.pageNumber = m_pageNumber;
    out.first = m_first ? 1 : 0;
    return FillPage(chain, out);
}

// Resets the item's state and looks for the next item; called only while m_pageHandle is 0. The
// handle stays 0 both when the walk is over (true) and when there is nothing to show now (false),
// so a later call asks again.
bool CInfoPageFormatter::PrepareNextItem()
{
    const bool firstCall = m_firstCall;
    if (!firstCall)
        ++m_itemPosition;
    m_firstCall = false;
    m_pageNumber = 0;
    m_pageCount = 0;
    m_first = false;
    m_entries.Clear();

    switch (m_kind) {
    case 2: {
        uint32_t handle = 0;
        bool first = false;
        // If nothing can be popped, or kMoreResultsHandle comes, this call has no page and the
        // next one pops again. A popped handle of 0 passes through and becomes the end page.
        if (!PopResult(&handle, &first) || handle == kMoreResultsHandle)
            return false;
        m_pageHandle = static_cast<int32_t>(handle);
        m_first = first;
        return true;
    }
    case 6: {
        const std::shared_ptr<CNavSessionState> session = Session();
        const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
        if (firstCall) {
            // The count is taken once, so points added during the walk do not lengthen it.
            m_pointCount = plan ? plan->GetCount() : 0;
            m_first = true;
        }
        // m_itemPosition keeps its place between calls. With three points, of which point 0 is the
        // current position, the handles are 2, then 3, then 0 for the end page.
        while (plan && m_itemPosition < m_pointCount) {
            TargetPtr point;
            plan->GetAt(point, m_itemPosition);
            // The current position as a plan point has no page of its own.
            if (point && point->GetKind() == kTargetCurrentPosition) {
                ++m_itemPosition;
                continue;
            }
            // Handles count from 1 because 0 stands for no item; ChainOfPage takes the 1 off
            // again.
            m_pageHandle = m_itemPosition + 1;
            break;
        }
        return true;
    }
    case 3:
    case 4:
    case 5:
    case 7:
        // These kinds have a single item. When a second one is asked for, the handle stays 0,
        // which gives the end page.
        if (firstCall) {
            m_pageHandle = 1;
            m_first = true;
            if (m_kind == 7)
                m_pageCount = kFixedPageCount;
        }
        return true;
    default:
        return false;
    }
}

ResultItemPtr CInfoPageFormatter::ChainOfPage(const SearchState& search)
{
    switch (m_kind) {
    case 2: {
        ResultItemPtr chain;
        const six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
        if (table)
            table->Lookup(static_cast<uint32_t>(m_pageHandle), chain);
        return chain;
    }
    case 3:
        return search.selected;
    case 4: {
        const std::shared_ptr<CNavSessionState> session = Session();
        const TargetPtr target = session ? session->GetTarget() : TargetPtr();
        return target ? target->GetResultChain(true) : ResultItemPtr();
    }
    case 5: {
        const std::shared_ptr<CNavSessionState> session = Session();
        const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
        const std::shared_ptr<ITarget> target = GetPositionTarget(position.Get());
        const ResultItemPtr chain = target ? target->GetResultChain(false) : ResultItemPtr();
        // The chain is cut to start at the country, so FillPage writes a country page and not one
        // for the place at the position.
        return chain ? FindResultItemOfType(chain, kResultCountry) : ResultItemPtr();
    }
    case 6: {
        const std::shared_ptr<CNavSessionState> session = Session();
        const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
        TargetPtr point;
        if (plan)
            plan->GetAt(point, m_pageHandle - 1);
        return point ? point->GetResultChain(false) : ResultItemPtr();
    }
    default:
        return ResultItemPtr();
    }
}

bool CInfoPageFormatter::FillPage(const ResultItemPtr& chain, InfoPageData& out)
{
    const int32_t type = chain->GetType();
    // An external POI can have several pages, so here the handle is left for FillExtPoiPage to
    // clear.
    if (type == kResultPoi) {
        const std::wstring key = ExtPoiPages()->GetExtPoiKey(chain);
        if (!key.empty())
            return FillExtPoiPage(chain, key, out);
    }
    // Every other item has one page.
    m_pageHandle = 0;
    const std::wstring name = NameOf(chain);
    if (type == kResultCountry || type == kResultFederalState) {
        out.pageText = CTextString(name == L"Usa" ? L"USA" : name.c_str());
        // A federal state keeps its own name as page text but takes the picture of the country
        // found in its chain.
        const ResultItemPtr country = FindResultItemOfType(chain, kResultCountry);
        const six::IntfPtr<IResultValues> values = country ? country->GetPayload() : six::IntfPtr<IResultValues>();
        int32_t number = 0;
        if (!values || !values->GetNumber(kValueCountryNumber, number))
            return false;
        // Country 49 gets picture 297; a number outside 1 to 82 leaves 0, no picture.
        if (number >= 1 && number <= kLastCountryWithPicture)
            out.picture = kCountryPictureBase + number;
        return true;
    }
    if (type == kResultPoi)
        out.picture = PictureOfPoi(chain);
    out.pageText = CTextString(name.c_str());
    // An address point is named by the house number below it: the subtitle names the street
    // instead of the same number again.
    ResultItemPtr next = chain->GetNext();
    // The walk stops at the last element even if its name is still the same. For "12", "12", "Hill
    // Road", "Oldtown" the subtitle is "Hill Road".
    while (next && next->GetNext() && NameOf(next) == name)
        next = next->GetNext();
    if (next)
        out.subtitle = CTextString(NameOf(next).c_str());
    return true;
}

bool CInfoPageFormatter::FillExtPoiPage(const ResultItemPtr& chain, const std::wstring& key, InfoPageData& out)
{
    const int32_t id = ReadExtPoiId(chain);
    // The entries are loaded with page 0 and kept for the item's other pages, so the count and the
    // texts belong together until the item is done.
    if (m_pageNumber == 0) {
        m_entries.Clear();
        ExtPoiPages()->GetExtPoiPages(key, id, m_entries);
        m_pageCount = static_cast<int32_t>(m_entries.GetEntries().size());
    }
    // An item without entries ends here and yields no page.
    if (m_pageNumber >= m_pageCount) {
        m_pageHandle = 0;
        return false;
    }
    const PoiPageEntry& entry = m_entries.GetEntries()[static_cast<size_t>(m_pageNumber)];
    const std::wstring poiName = NameOf(chain);
    std::wstring subtitle = ToWString(entry.title);
    std::wstring text = ToWString(entry.lineText);
    // A single page shows its own line, or the POI's name if that line is empty. With three pages,
    // page number 1 shows the title followed by the name, and its line followed by "2 / 3".
    if (m_pageCount == 1) {
        if (text.empty())
            text = poiName;
    } else {
        subtitle += L" " + poiName;
        text += L" " + std::to_wstring(m_pageNumber + 1) + L" / " + std::to_wstring(m_pageCount);
    }
    out.subtitle = CTextString(subtitle.c_str());
    out.pageText = CTextString(text.c_str());
    out.picture = entry.headPictureId != 0 ? static_cast<int32_t>(entry.headPictureId) : PictureOfPoi(chain);
    if (++m_pageNumber >= m_pageCount)
        m_pageHandle = 0;
    return true;
}
