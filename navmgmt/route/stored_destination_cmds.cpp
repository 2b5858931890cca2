#include "navmgmt/route/stored_destination_cmds.h"

#include <memory>
#include <vector>

#include "appcore/application_cmds.h"
#include "appcore/hub_event.h"
#include "appcore/message_box_style.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/route_storage.h"
#include "navilib/target_storage.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/route/favorite_cmds.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/search/stored_target_search.h"
#include "navmgmt/frame/localised_text.h"

namespace {

constexpr int32_t kRecentMode = 0;
constexpr int32_t kFavouritesMode = 1;
constexpr int32_t kDeleteRouteQuestion = ui::TXT_DELETE_ROUTE;
constexpr int32_t kYesText = ui::TXT_YES;
constexpr int32_t kNoText = ui::TXT_NO;
constexpr int32_t kUnresolvedTargetText = ui::TXT_UNUSABLE_DESTINATION;
constexpr int32_t kOkText = ui::TXT_OK;
// The storage of routes the user stored for a tour: the only one whose entries may be edited.
constexpr int32_t kTourRouteStorage = 1;

six::RefCntPtr<CSearchSessionManager> Manager()
{
    return CSearchSessionManager::Instance();
}

using navmgmt::Localised;

INavRequesters::Flags PopupFlags()
{
    INavRequesters::Flags flags;
    flags.values[0] = 1;
    flags.values[2] = 1;
    return flags;
}

// The target storage the search mode lists; empty for any other mode or without a session.
std::shared_ptr<ITargetStorage> ListedStorage(int32_t mode)
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (!session)
        return nullptr;
    if (mode == kRecentMode)
        return session->GetRecentTargets();
    if (mode == kFavouritesMode)
        return session->GetFavorites();
    return nullptr;
}

void SetOptions(SearchDialogSettings& out, bool enabled)
{
    for (bool& option : out.optionEnabled)
        option = enabled;
}

// Nothing chosen: the line empty, the start button grayed (the focus goes to the line).
void ShowNoEntry(SearchDialogSettings& out)
{
    out.Line(1).text = CTextString();
    out.Line(1).secondText = CTextString();
    out.Line(1).grayed = false;
    SetOptions(out, true);
    out.startState = kStartGrayed;
}

} // namespace

void CClearStoredTargetsCmd::Execute()
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    if (!manager)
        return;
    manager->SetSelectedIndex(0);
    if (const std::shared_ptr<ITargetStorage> storage = ListedStorage(manager->GetSearchMode())) {
        storage->Clear();
        navmgmt::SaveFavourites(*storage); // a failed save is told: the list would come back
    }
}

void CDeleteStoredTargetCmd::Execute()
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    if (!manager)
        return;
    const int32_t index = manager->GetSelectedIndex();
    manager->SetSelectedIndex(0);
    if (index == 0)
        return;
    const int32_t mode = manager->GetSearchMode();
    const std::shared_ptr<ITargetStorage> storage = ListedStorage(mode);
    if (!storage)
        return;
    // The favourite stays alive until the deletion is saved.
    const TargetPtr held = mode == kFavouritesMode ? storage->GetAt(index - 1) : TargetPtr();
    storage->RemoveAt(index - 1);
    navmgmt::SaveFavourites(*storage); // a failed save is told: the entry would come back
}

void CDeleteStoredRouteCmd::Execute()
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    if (!manager)
        return;
    const int32_t index = manager->GetSelectedIndex();
    if (m_mode == kAsk && index != 0) {
        CGUICommand* discard = m_deleteFollowUp ? new CRemoveCommandCmd(m_deleteFollowUp) : nullptr;
        navmgmt::ShowQuestion(Localised(kDeleteRouteQuestion), MessageBoxIcon::kWarning, Localised(kNoText), discard,
                              Localised(kYesText), new CDeleteStoredRouteCmd(kDelete, m_deleteFollowUp), PopupFlags());
        return;
    }
    if (m_mode != kAsk && m_mode != kDelete)
        return;
    manager->SetSelectedIndex(0);
    if (index == 0)
        return;
    // The index is a position in the list the user picked from, which is the search session's
    // route storage (a tour's for kinds 1 and 2), not always the session state's.
    if (const std::shared_ptr<IRouteStorage> storage = manager->GetRouteStorage())
        storage->DeleteRoute(index - 1);
    if (m_deleteFollowUp)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->AddCommand(m_deleteFollowUp);
    navmgmt::FireEvent(HubEvent::StoredRoutes);
}

bool CListDialogItemRequester::GetData(SearchDialogSettings& out)
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    const int32_t index = manager ? manager->GetSelectedIndex() : 0;
    TargetPtr entry;
    if (index != 0)
        if (const std::shared_ptr<ITargetStorage> storage = ListedStorage(manager->GetSearchMode()))
            entry = storage->GetAt(index - 1);
    if (!entry) {
        ShowNoEntry(out);
        SetFocus(out, kFocusLine1);
        return true;
    }

    // The description's first lines are the same whatever number of lines is asked.
    const std::vector<std::wstring> lines = navmgmt::StoredTargetLines(entry);
    out.Line(1).text = lines.size() > 0 ? CTextString(lines[0].c_str()) : CTextString();
    out.Line(1).secondText = lines.size() > 1 ? CTextString(lines[1].c_str()) : CTextString();
    out.Line(1).grayed = false;
    if (entry->IsValid()) {
        SetFocus(out, kFocusStartButton);
        out.startState = kStartUsable;
        SetOptions(out, false);
    } else {
        navmgmt::ShowMessage(Localised(kUnresolvedTargetText), MessageBoxIcon::kInformation, Localised(kOkText),
                             nullptr, PopupFlags());
    }
    return true;
}

bool CRouteListItemRequester::GetData(SearchDialogSettings& out)
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    const int32_t index = manager ? manager->GetSelectedIndex() : 0;
    if (index == 0) {
        ShowNoEntry(out);
        SetFocus(out, kFocusLine1);
        return true;
    }
    const std::shared_ptr<IRouteStorage> storage = manager->GetRouteStorage();
    const wchar_t* name = storage ? storage->GetRouteName(index - 1) : nullptr;
    out.Line(1).text = name ? CTextString(name) : CTextString();
    out.Line(1).grayed = false;
    SetFocus(out, kFocusStartButton);
    out.startState = kStartUsable;
    SetOptions(out, manager->GetRouteStorageKind() == kTourRouteStorage);
    return true;
}
