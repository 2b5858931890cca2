/*
 * Saves the session's plan under a name, renames a stored route, or makes a listed target the
 * current one. A refused save or rename can offer a yes button that holds a second command of the
 * same class with overwrite set; if that is refused too, a message ends the matter. Rename and
 * select take their entry from the search session's selected index and subtract 1 to get the
 * storage position. A successful save or rename fires the StoredRoutes event.
 */
#include "navmgmt/route/stored_route_cmds.h"

#include <cwctype>
#include <memory>

#include "appcore/hub_event.h"
#include "appcore/message_box_style.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/route_manager.h"
#include "navilib/route_storage.h"
#include "navilib/target_storage.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/frame/localised_text.h"

namespace {

constexpr int32_t kRecentMode = 0;
constexpr int32_t kFavouritesMode = 1;
constexpr int32_t kTextNameExists = ui::TXT_ROUTE_EXISTS;
constexpr int32_t kTextStoreFailed = ui::TXT_ROUTE_STORE_FAILED;
constexpr int32_t kTextRenameFailed = ui::TXT_ROUTE_RENAME_FAILED;
constexpr int32_t kTextOk = ui::TXT_OK;
constexpr int32_t kTextYes = ui::TXT_YES;
constexpr int32_t kTextNo = ui::TXT_NO;
const INavRequesters::Flags kPopupFlags{{1, 0, 1}};

using navmgmt::Localised;

// Without overwrite the user is asked whether to replace; the retry is the first button's.
void ReportRefusal(bool overwrite, int32_t failedText, CGUICommand* retry)
{
    if (overwrite) {
        navmgmt::ShowMessage(Localised(failedText), MessageBoxIcon::kInformation, Localised(kTextOk), nullptr,
                             kPopupFlags);
        return;
    }
    navmgmt::ShowQuestion(Localised(kTextNameExists), MessageBoxIcon::kWarning, Localised(kTextYes), retry,
                          Localised(kTextNo), nullptr, kPopupFlags);
}

// Whether a stored route has this name (the extension and case aside), as the storage lists it.
bool NameTaken(IRouteStorage& storage, std::wstring name)
{
    auto lower = [](std::wstring text) {
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
        return text;
    };
    // Lowering first lets the extension test catch any case: "Home.RTE" becomes "home.rte" and
    // then "home". The size test leaves a name that is just ".rte" whole, as cutting it would
    // leave nothing.
    name = lower(name);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, L".rte") == 0)
        name.resize(name.size() - 4);
    for (int32_t i = 0; i < storage.GetCount(); ++i)
        if (const wchar_t* stored = storage.GetRouteName(i); stored && lower(stored) == name)
            return true;
    return false;
}

} // namespace

CStoreRouteCmd::CStoreRouteCmd(const CTextString& name, bool overwrite)
    : m_name(ToWString(name)), m_overwrite(overwrite)
{}

void CStoreRouteCmd::Execute()
{
    if (m_name.empty())
        return;
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (!session)
        return;
    const std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
    const std::shared_ptr<IRouteStorage> storage = session->GetRouteStorage();
    if (!plan || !storage)
        return;
    if (storage->SaveRoute(plan, m_name.c_str(), m_overwrite)) {
        // What offers the stored routes (the planning dialog's Load) learns of the new one.
        navmgmt::FireEvent(HubEvent::StoredRoutes);
        return;
    }
    // Only a name in use is worth the question; a save that failed otherwise (a full card) says
    // so at once instead of offering to replace a route that is not there.
    const bool ask = !m_overwrite && NameTaken(*storage, m_name);
    // The first argument here means "message only": true when overwrite was already set or when no
    // stored route has the name. The retry is created only together with the question, so it is
    // never left without a button to hold it.
    ReportRefusal(!ask, kTextStoreFailed, ask ? new CStoreRouteCmd(CTextString(m_name.c_str()), true) : nullptr);
}

CRenameStoredRouteCmd::CRenameStoredRouteCmd(const CTextString& name, bool overwrite)
    : m_name(ToWString(name)), m_overwrite(overwrite)
{}

void CRenameStoredRouteCmd::Execute()
{
    const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    const int32_t index = manager ? manager->GetSelectedIndex() : 0;
    if (index == 0)
        return;
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteStorage> storage = session ? session->GetRouteStorage() : nullptr;
    if (!storage)
        return;
    // Unlike a save, a refusal without overwrite leads to the question whatever its cause, since
    // the names are not compared here.
    if (storage->RenameRoute(index - 1, m_name.c_str(), m_overwrite)) {
        navmgmt::FireEvent(HubEvent::StoredRoutes);
        // Cleared only on success. After a refusal the selection must remain, because the retry
        // command reads the selected index again to find the route.
        manager->SetSelectedIndex(0);
        return;
    }
    ReportRefusal(m_overwrite, kTextRenameFailed,
                  m_overwrite ? nullptr : new CRenameStoredRouteCmd(CTextString(m_name.c_str()), true));
}

void CSelectStoredTargetCmd::Execute()
{
    const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    if (!manager)
        return;
    const int32_t index = manager->GetSelectedIndex();
    // Cleared ahead of the checks, so an unresolved entry or an unknown mode uses up the selection
    // too.
    manager->SetSelectedIndex(0);
    if (index == 0)
        return;
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (!session)
        return;
    std::shared_ptr<ITargetStorage> storage;
    const int32_t mode = manager->GetSearchMode();
    if (mode == kRecentMode)
        storage = session->GetRecentTargets();
    else if (mode == kFavouritesMode)
        storage = session->GetFavorites();
    // Also empty for a search mode other than the two above, which then leaves the current target
    // as it is.
    if (!storage)
        return;
    const TargetPtr entry = storage->GetAt(index - 1);
    if (entry && entry->IsValid())
        session->SetTarget(entry);
}
