/*
 * Carries a map change or a POI warner answer from the settings pages to the store, the map views
 * and the main object. A map change takes up to two command objects: step 0 looks for running
 * guidance or a planned route, and step 1, run directly or queued behind a question, commits the
 * page and selects the map. Finish is the last call on each path, and no member is read after it.
 */
#include "appcore/map_setting_change_cmd.h"
#include "appcore/message_box_style.h"

#include <memory>
#include <string>

#include "appcore/app_services.h"
#include "appcore/map_settings_category.h"
#include "appcore/nav_session_state.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "base/services/map_view_manager_interface.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/core_components.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/route_manager.h"

namespace {

// The handler must not be null, as only the command is tested. A command the handler refuses goes
// to RemoveCommand, so that it is not left without an owner.
void Post(CGUICommandHandler* handler, CGUICommand* command)
{
    if (command && !handler->AddCommand(command))
        handler->RemoveCommand(command);
}

void Finish(CGUICommand* command)
{
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

} // namespace

void CPoiWarnerAnswerCmd::Do()
{
    six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance();
    if (!m_accept) {
        if (store)
            store->SetInt(kSettingsUser, L"/Settings/POIWarner/Active", 0);
    } else {
        // Accepting writes no value to the Active key here; ApplyPoiWarnerSettings reads that key
        // as a flag, and an answer still open counts as on.
        if (store)
            store->DeleteStorageFiles();
        if (std::shared_ptr<ISettingsAppCore> app = ServiceSlot<ISettingsAppCore>::Get())
            app->ApplyPoiWarnerSettings();
        if (std::shared_ptr<IMapViewManager> views = ServiceSlot<IMapViewManager>::Get())
            views->ApplyPoiVisibility();
    }
    if (store)
        store->OnCategoryChanged();
    Finish(this);
}

void CMapSettingChangeCmd::Do()
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (m_step == 1) {
        // Switch calls Finish itself, so this path must not call it again.
        Switch();
        return;
    }
    if (m_step != 0 || !handler) {
        Finish(this);
        return;
    }
    // Stays false without a core or routing, and the decision then rests on the route plan alone.
    bool guidance = false;
    if (six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl()) {
        if (six::RefCntPtr<ICoreRouting> routing = core->GetRouting(true))
            guidance = routing->IsGuidanceActive();
    }
    if (guidance) {
        // Switching the map ends the route: stop navigation first, and only when the user agrees.
        std::shared_ptr<ISettingsCommandFactory> commands = ServiceSlot<ISettingsCommandFactory>::Get();
        if (commands) {
            // The switch travels inside the stop command and so runs only after a Yes. If no stop
            // command comes back, it has to be withdrawn here.
            auto* next = new CMapSettingChangeCmd(1, m_item);
            CGUICommand* stop = commands->MakeStopNavigationCommand(next);
            if (!stop)
                handler->RemoveCommand(next);
            CGUICommand* box = commands->MakeMessageBox(ui::TXT_STOP_GUIDANCE, MessageBoxIcon::kWarning, ui::TXT_YES,
                                                        stop, ui::TXT_NO, nullptr);
            if (box)
                Post(handler, box);
            else if (stop)
                handler->RemoveCommand(stop);
        }
    } else {
        std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
        std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
        // With no targets planned there is no route to lose, so the map is switched within this
        // run.
        if (!plan || plan->GetCount() == 0) {
            Switch();
            return;
        }
        Post(handler, new CMapSettingChangeCmd(1, m_item));
    }
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
        store->OnCategoryChanged();
    Finish(this);
}

void CMapSettingChangeCmd::Switch()
{
    auto* page = dynamic_cast<MapSettingsCategory*>(m_item.Get());
    // Without the map page there is nothing to switch; the command still leaves the handler,
    // as every command of these pages runs once.
    if (!page) {
        Finish(this);
        return;
    }
    // Must come before CurrentMap is read: it writes the map chosen on the page, and the read
    // would otherwise give the previous one.
    page->CommitValues();
    std::wstring map;
    if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
        store->GetString(kSettingsUser, L"/Settings/Map/CurrentMap", map);
    if (std::shared_ptr<IMapViewManager> views = ServiceSlot<IMapViewManager>::Get())
        views->SelectMapByPath(map);
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    std::shared_ptr<ISettingsCommandFactory> commands = ServiceSlot<ISettingsCommandFactory>::Get();
    if (handler && commands) {
        // Without an interface root there is no screen size to give: 0 by 0. The root's size
        // is 16.16; the junction view takes whole pixels.
        const CGUI* root = CGUI::GetInstance();
        // For example, a root width of 52428800 is 800 in 16.16, and the shift by 16 gives 800
        // pixels.
        const auto width = static_cast<int16_t>(root ? root->GetWidth() >> 16 : 0);
        const auto height = static_cast<int16_t>(root ? root->GetHeight() >> 16 : 0);
        Post(handler, commands->MakeSetJunctionViewSizeCommand(width, height));
    }
    Finish(this);
}
