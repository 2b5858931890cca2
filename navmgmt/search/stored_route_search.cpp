/*
 * Fills the list of stored routes and later turns its queued entries into text. The search command
 * walks the storage's matches, drops those the target's ExtPoi does not name when the storage kind
 * is 2, queues the rest on the filler's formatter and then posts the filler. The formatter looks
 * each name up by position, so both sides depend on the same storage staying selected in between.
 * A step that fails on the way to the ExtPoi's names gives an empty list, which switches the
 * filter off.
 */
#include "navmgmt/search/stored_route_search.h"

#include <algorithm>

#include "appcore/poi_info_texts.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/route_storage.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/poi_info_text.h"
#include "navmgmt/search/search_session_manager.h"
#include "poi/poi_category_table.h"

namespace {

// The route storage of an ExtPoi's tours.
constexpr int32_t kExtPoiRouteStorage = 2;
// List kind of the matching, as every search list.
constexpr int32_t kRouteListKind = 4;

class CoreExtPoiRouteNames : public IExtPoiRouteNames {
public:
    std::wstring GetCategoryKey(const ResultItemPtr& chain) override
    {
        // A missing core or category gives an empty key, which AdmittedRoutes takes as no filter,
        // so the matching routes are then listed unfiltered.
        if (!IsNaviLibCoreCreated())
            return {};
        const six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
        const std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
        const six::RefCntPtr<MapFileEntry> category =
            maps ? maps->GetPoiCategory(chain) : six::RefCntPtr<MapFileEntry>();
        return category ? category->filePath : std::wstring();
    }
    bool GetEntries(const std::wstring& categoryKey, int32_t extPoiId, std::vector<std::wstring>& out) override
    {
        CPoiInfoTexts* texts = CPoiInfoTexts::Instance();
        return texts && texts->GetPoiTexts(categoryKey, extPoiId, out);
    }
};

std::shared_ptr<IExtPoiRouteNames> RouteNames()
{
    if (std::shared_ptr<IExtPoiRouteNames> installed = ServiceSlot<IExtPoiRouteNames>::Get())
        return installed;
    // The default source holds no state, so a new one for each call loses nothing.
    return std::make_shared<CoreExtPoiRouteNames>();
}

// The route names the current target's ExtPoi admits; empty: no filter.
std::vector<std::wstring> AdmittedRoutes()
{
    std::vector<std::wstring> names;
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const TargetPtr target = session ? session->GetTarget() : TargetPtr();
    const ResultItemPtr chain = target ? target->GetResultChain(true) : ResultItemPtr();
    if (!chain)
        return names;
    // A chain without a POI item stands for itself; the key and the id below must come from the
    // same element.
    const ResultItemPtr poi = FindResultItemOfType(chain, kResultPoi);
    const ResultItemPtr element = poi ? poi : chain;
    const std::shared_ptr<IExtPoiRouteNames> source = RouteNames();
    const std::wstring key = source->GetCategoryKey(element);
    // Cleared on failure, so that names read before it cannot act as a filter and hide the other
    // routes.
    if (key.empty() || !source->GetEntries(key, ReadExtPoiId(element), names))
        names.clear();
    return names;
}

} // namespace

std::vector<std::wstring> navmgmt::CurrentTargetExtPoiRoutes()
{
    return AdmittedRoutes();
}

bool CStoredRouteListFormatter::GetData(CListEntryData* entry)
{
    if (!entry)
        return false;
    // Asked before the queue is held: the manager's lock comes before a formatter's queue.
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    const std::shared_ptr<IRouteStorage> storage = manager ? manager->GetRouteStorage() : nullptr;
    const auto queue = LockQueue();
    if (const std::optional<bool> done = PopEntry(entry))
        return *done;
    // Handle 3 reads position 2. Without a storage or a name the entry is still delivered, its
    // upper text left as it was.
    if (const wchar_t* name = storage ? storage->GetRouteName(static_cast<int32_t>(entry->handle) - 1) : nullptr)
        entry->upperText = CTextString(name);
    return true;
}

void CStoredRouteSearchCmd::Execute()
{
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    const std::shared_ptr<IRouteStorage> storage = manager ? manager->GetRouteStorage() : nullptr;
    auto* filler = dynamic_cast<ISearchResultCommand*>(m_filler);
    IResultListener* formatter = filler ? filler->GetFormatter() : nullptr;
    if (!storage || !formatter)
        return;
    RouteFileListPtr routes;
    storage->GetRouteList(routes, m_text.c_str(), kRouteListKind);
    if (!routes)
        return;
    std::vector<std::wstring> admitted;
    if (manager->GetRouteStorageKind() == kExtPoiRouteStorage)
        admitted = AdmittedRoutes();

    bool first = true;
    for (; routes->IsValid(); routes->Next()) {
        if (!admitted.empty() &&
            std::find(admitted.begin(), admitted.end(), routes->GetDisplayName()) == admitted.end())
            continue;
        const FormatterEntryData match = routes->GetMatchState();
        // The position in the storage, not a count of the queued entries: if the second of three
        // routes is skipped, the handles are 1 and 3 and the formatter still finds positions 0 and
        // 2.
        formatter->OnResultAdded(first, &match, static_cast<uint32_t>(routes->GetIndex() + 1));
        first = false;
    }
    // Handle 0 belongs to no route and closes the list; first is still true here only when no
    // route was queued.
    formatter->OnResultHandle(first, 0);
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(m_filler);
}
