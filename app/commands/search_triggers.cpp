/*
 * Starts a search with the text typed so far whenever a trigger runs. A trigger's Do wraps a
 * formatter in a list filler for its target id, hands the filler on with a search model or in a
 * stored-target or stored-route command, and then calls the base Do, which may post the shared
 * pending command. That command is kept in file-wide variables and its holders are counted per
 * generation, so triggers can be deleted in any order. The navigate-to command stands apart and
 * hands the handler a fixed sequence.
 */
#include "app/commands/search_triggers.h"

#include <memory>
#include <string>

#include "app/commands/switch_dialog_command.h"
#include "app/fillers/complex_list_filler_cmd.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/search/city_search_models.h"
#include "navmgmt/search/result_list_formatters.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_models.h"
#include "navmgmt/search/search_result_cmds.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/search/stored_route_search.h"
#include "navmgmt/search/stored_target_search.h"

namespace {

using appcore::Post;

// The process's pending command and how many triggers hold it. Each new command gets a new
// generation, so the shares of a replaced one fall away by themselves.
CGUICommand* g_pending = nullptr;
int g_pendingHolders = 0;
// Starts at 0 and is raised before a share is taken, so the first command has generation 1 and a
// share of 0 can mean that a trigger holds nothing.
uint64_t g_pendingGeneration = 0;

void RemoveFromHandler(CGUICommand* command)
{
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

template <class Formatter> CComplexListFillerCmd* MakeFiller(ui::ObjectId targetId)
{
    return new CComplexListFillerCmd(targetId, std::make_unique<Formatter>());
}

// The start search command takes the model over; the filler stays the command handler's.
void StartSearch(std::unique_ptr<CSearchResultModel> model, CGUICommand* filler)
{
    auto* start = new CStartSearchCmd(std::move(model), filler);
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(start);
}

// The batch size must not be negative: -1 would turn into 4294967295 here.
uint32_t Limit(int32_t batchSize)
{
    return static_cast<uint32_t>(batchSize);
}

} // namespace

CNavSearchTriggerCmd::CNavSearchTriggerCmd() : CNavSearchTrigger(0) {}

CNavSearchTriggerCmd::~CNavSearchTriggerCmd()
{
    // A share from an older generation belongs to a command already replaced, so it must not lower
    // the holder count of the current one.
    if (m_pendingShare == 0 || m_pendingShare != g_pendingGeneration || !g_pending)
        return;
    if (--g_pendingHolders > 0)
        return;
    CGUICommand* last = g_pending;
    g_pending = nullptr;
    g_pendingHolders = 0;
    RemoveFromHandler(last);
}

void CNavSearchTriggerCmd::SetPendingCommand(CGUICommand* command)
{
    // Example: A sets X (generation 1, one holder), B sets X (two holders), and B setting X again
    // changes nothing. If B then sets Y, X is removed, the generation becomes 2 with one holder,
    // and A's share of 1 no longer counts when A is deleted.
    if (command && command == g_pending) {
        if (m_pendingShare != g_pendingGeneration) {
            m_pendingShare = g_pendingGeneration;
            ++g_pendingHolders;
        }
        return;
    }
    CGUICommand* previous = g_pending;
    g_pending = command;
    g_pendingHolders = command ? 1 : 0;
    // Raised for a null command too, which makes all older shares stale at once.
    ++g_pendingGeneration;
    m_pendingShare = command ? g_pendingGeneration : 0;
    if (previous)
        RemoveFromHandler(previous);
}

CGUICommand* CNavSearchTriggerCmd::GetPendingCommand()
{
    return g_pending;
}

void CNavSearchTriggerCmd::Do()
{
    // With a minimum of 3, "ab" and "abcd" post nothing and "abc" does, also when it is reached by
    // deleting a letter.
    if (m_searchText.GetLength() == m_minimumLength && g_pending)
        Post(g_pending);
}

void CNavSearchTriggerCmd::CancelCurrentSearch()
{
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    if (!manager)
        return;
    if (six::RefCntPtr<CSearchResultModel> current = manager->GetCurrentSearch())
        current->Cancel();
}

void CNavCountrySearchTriggerCmd::Do()
{
    CGUICommand* filler = MakeFiller<CSearchListFormatter>(GetTargetId());
    StartSearch(std::make_unique<CCountrySearchModel>(ToWString(GetSearchText()), Limit(m_batchSize)), filler);
    CNavSearchTriggerCmd::Do();
}

void CNavCitySearchTriggerCmd::Do()
{
    // Must come before StartSearch: afterwards the current search could be the new one, which
    // would then be cancelled instead of the old.
    CancelCurrentSearch();
    CGUICommand* filler = MakeFiller<CCityListFormatter>(GetTargetId());
    StartSearch(std::make_unique<CCitySearchModel>(ToWString(GetSearchText()), Limit(m_batchSize)), filler);
    CNavSearchTriggerCmd::Do();
}

void CNavStreetSearchTriggerCmd::Do()
{
    CancelCurrentSearch();
    CGUICommand* filler = MakeFiller<CStreetListFormatter>(GetTargetId());
    StartSearch(std::make_unique<CStreetSearchModel>(ToWString(GetSearchText()), Limit(m_batchSize)), filler);
    CNavSearchTriggerCmd::Do();
}

void CNavHouseNumberSearchTriggerCmd::Do()
{
    CGUICommand* filler = MakeFiller<CHouseNumberListFormatter>(GetTargetId());
    StartSearch(std::make_unique<CHouseNumberSearchModel>(ToWString(GetSearchText()), Limit(m_batchSize)), filler);
    CNavSearchTriggerCmd::Do();
}

void CNavCrossingSearchTriggerCmd::Do()
{
    CGUICommand* filler = MakeFiller<CCrossingListFormatter>(GetTargetId());
    StartSearch(std::make_unique<CCrossingSearchModel>(ToWString(GetSearchText()), Limit(m_batchSize)), filler);
    CNavSearchTriggerCmd::Do();
}

void CNavPoiCategorySearchTriggerCmd::Do()
{
    CGUICommand* filler = MakeFiller<CPoiCategoryListFormatter>(GetTargetId());
    // The context reaches the model unchanged, so the creator of the trigger must pass a value the
    // model knows.
    StartSearch(std::make_unique<CPoiCategorySearchModel>(ToWString(GetSearchText()), m_context, Limit(m_batchSize)),
                filler);
    CNavSearchTriggerCmd::Do();
}

void CNavPoiSubcategorySearchTriggerCmd::Do()
{
    CGUICommand* filler = MakeFiller<CPoiSubcategoryListFormatter>(GetTargetId());
    StartSearch(std::make_unique<CPoiSubcategorySearchModel>(ToWString(GetSearchText()), m_context, Limit(m_batchSize)),
                filler);
    CNavSearchTriggerCmd::Do();
}

void CNavPoiSearchTriggerCmd::Do()
{
    CGUICommand* filler = MakeFiller<CListEntriesFormatter>(GetTargetId());
    StartSearch(std::make_unique<CPoiSearchModel>(ToWString(GetSearchText()), m_context, Limit(m_batchSize)), filler);
    CNavSearchTriggerCmd::Do();
}

void CNavStoredTargetSearchTriggerCmd::Do()
{
    CGUICommand* filler = MakeFiller<CStoredTargetListFormatter>(GetTargetId());
    // The posted command gets just the filler and the text, so m_batchSize has no effect on this
    // search.
    Post(new CStoredTargetSearchCmd(filler, GetSearchText()));
    CNavSearchTriggerCmd::Do();
}

void CNavNearbyResultFilterTriggerCmd::Do()
{
    CGUICommand* filler = MakeFiller<CStoredRouteListFormatter>(GetTargetId());
    // Searches stored routes, whatever the class name suggests; the text is converted to a wide
    // string here, unlike for stored targets.
    Post(new CStoredRouteSearchCmd(filler, ToWString(GetSearchText())));
    CNavSearchTriggerCmd::Do();
}

CNavNavigateToResultCmd::CNavNavigateToResultCmd(int32_t resultHandle) : CGUICommand(0), m_resultHandle(resultHandle) {}

void CNavNavigateToResultCmd::Do()
{
    if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
        events->SetInputLock(true);
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (!handler)
        return;
    // The order matters: the handle picks the entry, the entry is selected and made the target,
    // running navigation is stopped, and only then is the target put on the route. The search is
    // removed after these steps because they draw on its result.
    handler->AddCommand(new CSetSelectedIndexCmd(m_resultHandle));
    handler->AddCommand(new CSelectSearchResultCmd());
    handler->AddCommand(new CSetSelectedResultAsTargetCmd());
    handler->AddCommand(new CStopNavigationCmd(nullptr, 0));
    handler->AddCommand(new CAddTargetToRouteCmd(kRoutePositionBeforeNext));
    handler->AddCommand(new CRemoveSearchCmd(static_cast<uint32_t>(m_resultHandle)));
    auto* toMap = new CNavSwitchDialogCommand(ui::DLG_ABSTRACT_ROUTE, ui::DLG_MAP, ui::ObjectId{424}, nullptr, true);
    handler->AddCommand(toMap);
    handler->RemoveCommand(toMap);
}
