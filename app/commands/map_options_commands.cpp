/*
 * Carries out the entries of the map screen's options menu and the volume bar's two actions. A
 * number given to the constructor or read from the stream picks the branch in Do. Popups with a
 * follow-up command go through LoadOptionPopup, while the other entries post or execute their
 * command directly. Some commands come from builder slots, which must be filled before the
 * matching entry is clicked. An exception thrown in a branch ends in Do, which marks the command
 * finished and reports it.
 */
#include "app/commands/map_options_commands.h"

#include <memory>

#include "app/commands/map_click_commands.h"
#include "app/commands/map_popup_handler.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/settings_popup_handlers.h"
#include "app/commands/switch_dialog_command.h"
#include "app/controls/countdown.h"
#include "app/controls/roll_menu.h"
#include "app/fillers/start_check_fillers.h"
#include "app/general_helper.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/map/map_popup_formatters.h"
#include "navmgmt/route/route_blocking_cmds.h"
#include "navmgmt/route/route_calculation_cmds.h"
#include "navmgmt/search/add_on_list_model.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

constexpr ui::DialogId kAddOnsPopupDialog = ui::DLG_ADD_ONS_POPUP;
constexpr ui::ObjectId kAddOnsPopupId = ui::OBJ_ADD_ONS_POPUP;
constexpr ui::DialogId kGpsPopupDialog = ui::DLG_GPS_POPUP;
constexpr ui::DialogId kSettingsPopupDialog = ui::DLG_SETTINGS_CATEGORY_POPUP;
// The settings entry itself: its label titles the page, as the settings dialog's buttons do
// (object 11 is the store-route entry).
constexpr ui::ObjectId kSettingsPageObject = ui::OBJ_MAP_OPTION_SETTINGS;
constexpr int32_t kSettingsPageButton = 3;
constexpr ui::ObjectId kSimulationEntryId = ui::OBJ_MAP_OPTION_SIMULATION_ROUTE;

// Navigation management's commands and the fillers remove themselves after their Do.
using appcore::Post;

void ExecuteOnce(CGUICommand* command)
{
    GetGeneralHelper().ExecuteCommand(command);
}

CGUIObject* Checked(int32_t id, const char* label)
{
    return GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), id, label);
}

} // namespace

// One set per process, built on first use and returned by reference, so a slot filled at the start
// is the one Do reads later.
CMapOptionsBuilders& GetMapOptionsBuilders()
{
    static CMapOptionsBuilders builders;
    return builders;
}

CNavHandleMapOptionsCmd::CNavHandleMapOptionsCmd() : CGUICommand(0) {}

CNavHandleMapOptionsCmd::CNavHandleMapOptionsCmd(int32_t button) : CGUICommand(0), m_button(button) {}

void CNavHandleMapOptionsCmd::ReadFromStream()
{
    // The reads follow the stream's layout, version first. Swapped, the version would end up as
    // the button.
    CGUIFactory::ReadClassVersion("CNavHandleMapOptionsCmd");
    m_button = CurrentStreamReader->ReadInt("Button");
}

// Takes over followUp on both outcomes: either the load command receives it or it is removed from
// the handler here. Callers must not use the pointer afterwards.
void CNavHandleMapOptionsCmd::LoadOptionPopup(ui::DialogId dialog, bool loadKeyboard, CGUICommand* followUp)
{
    // Declared outside the try so that only the building is guarded. Once load exists it holds the
    // follow-up, and removing that after a failed ExecuteOnce would pull it out from under the
    // load.
    CGUICommand* load = nullptr;
    try {
        load = GetAppBuilders().navLoadPopupCmd(dialog, kParentId, kFadeRectangleId, followUp,
                                                {.loadKeyboard = loadKeyboard});
    } catch (...) {
        // Registered but never handed over: it would stay with the handler for good.
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(followUp);
        // Passed on so that Do reports the failure together with the button number.
        throw;
    }
    ExecuteOnce(load);
}

void CNavHandleMapOptionsCmd::Do()
{
    try {
        CMapOptionsBuilders& builders = GetMapOptionsBuilders();
        switch (m_button) {
        case kAddOns: {
            // Built before the popup load, so an empty slot throws with nothing opened. The
            // follow-up is the search, with the filler handed to it, so the search is not started
            // before the popup is open.
            CGUICommand* filler = builders.addOnsPopupFillerCmd(kAddOnsPopupId);
            LoadOptionPopup(kAddOnsPopupDialog, false,
                            new CStartSearchCmd(std::make_unique<CAddOnListModel>(), filler));
            break;
        }
        case kGps:
            // The handler is an argument and so is built before LoadOptionPopup is entered. If its
            // slot is empty, the exception goes straight to Do and there is no follow-up to
            // remove.
            LoadOptionPopup(kGpsPopupDialog, false, builders.navHandleGPSPopupCmd(0, kFadeRectangleId));
            break;
        case kLogbook:
            Post(builders.navOpenLogbookCmd(0));
            break;
        case kSimulation:
            Post(new CCheckSimulationFillerCmd(kSimulationEntryId, std::make_unique<CCheckSimulationFormatter>()));
            break;
        case kStoreRoute:
            ExecuteOnce(GetGeneralHelper().LoadStoreRoutePopup(kParentId, kFadeRectangleId));
            break;
        case kSavePosition:
            ExecuteOnce(GetGeneralHelper().LoadPopup(kParentId, kFadeRectangleId, 0));
            break;
        case kRoutePlanning:
            Post(new CStartRoutePlanCmd);
            break;
        case kNavigationOptions:
            OpenNavigationOptions();
            break;
        case kRouteList: {
            // Through the history: the list's back button steps back to the map, which the
            // history can only do when it holds the list above the map.
            const ui::DialogId sourceDialog = ui::DLG_MAP, routeList = ui::DLG_ROUTE_LIST;
            const ui::ObjectId focusObject{624};
            const bool throughHistory = true;
            ExecuteOnce(new CNavSwitchDialogCommand(sourceDialog, routeList, focusObject, nullptr, throughHistory));
            break;
        }
        case kSettings:
            LoadOptionPopup(kSettingsPopupDialog, false,
                            new CNavHandleSettingsPopupCmd(kSettingsPageObject, kSettingsPageButton, kFadeRectangleId));
            break;
        // An unknown number, say 12, is ignored without a report.
        default:
            break;
        }
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", CTextString("CNavHandleMapOptionsCmd::Do: Caught an exception while trying "
                                                      "to handle the clicked button event with enum ID ") +
                                              CTextString(m_button) + ".\n");
    }
}

void CNavHandleMapOptionsCmd::OpenNavigationOptions()
{
    // GetData returns whether it succeeded and writes the state into noGuidance. A failed read
    // throws, so the initial false can't pass for running guidance.
    CRouteStateFormatter formatter;
    bool noGuidance = false;
    if (!formatter.GetData(noGuidance))
        throw CGUITrace::ReportError("ERROR: ", "CNavHandleMapOptionsCmd::Do: An exception happened by calling the "
                                                "GetData method from NavigationManagement.\n");
    // Looked up and checked before the menu opens, so a missing or wrong object stops the action
    // while nothing has rolled out. Checked later, it could leave an open menu without a matching
    // close command.
    auto* closeButton = dynamic_cast<CGUIButton*>(Checked(kCloseOptionsButtonId, "CloseNavigationOptionsButton"));
    if (!closeButton)
        throw CGUITrace::ReportError("ERROR: ", "Object 640 is not a button.\n");

    // The guidance menu is the same object that map mode 0 ties to its own roll menu buttons, so a
    // change to that menu shows in both places.
    const ui::ObjectId menu = noGuidance ? kOptionsMenu : kGuidanceOptionsMenu;
    const bool parentDisable = true;
    ExecuteOnce(new CNavOpenRollMenuCommand(kOpenOptionsButtonId, kCloseOptionsButtonId, menu, kOptionsFadeRectangleId,
                                            parentDisable));
    // Bound afresh on every click: the menu may differ from the one the button closed last.
    closeButton->SetCommand(new CNavCloseRollMenuCommand(kCloseOptionsButtonId, menu, kOpenOptionsButtonId,
                                                         kOptionsFadeRectangleId, nullptr));
}

CNavAdjustVolumeBarCmd::CNavAdjustVolumeBarCmd() : CGUICommand(0) {}

CNavAdjustVolumeBarCmd::CNavAdjustVolumeBarCmd(int32_t action) : CGUICommand(0), m_action(action) {}

void CNavAdjustVolumeBarCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavAdjustVolumeBarCmd");
    m_action = CurrentStreamReader->ReadInt("Action");
}

void CNavAdjustVolumeBarCmd::Do()
{
    try {
        // Held while it runs, so that a shutdown releasing the store cannot pull it away midway.
        const six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
        switch (m_action) {
        case kRestartCountdown: {
            auto* countdown = dynamic_cast<CNavCountdown*>(Checked(kCountdownId, "Volume Counter Down"));
            if (!countdown)
                throw CGUITrace::ReportError("ERROR: ", "Object 305 is not a countdown.\n");
            countdown->Reset();
            countdown->StartOneSecondTimer();
            break;
        }
        // Saving comes before the look at the bar, so pending settings are written even if the bar
        // is already closed or the lookup of the close button throws. A null settings store only
        // skips the save.
        case kSaveAndClose: {
            // The volume and mute commands leave the save to the bar's closing.
            if (settings && settings->TakeSavePending())
                settings->SaveUserSettings();
            // A bar closed by hand leaves its countdown running: its end then finds the bar
            // rolled in, its Close hidden, and a second close would give the volume button the
            // focus the user has moved on with (a popup's field, the menu).
            CGUI* root = CGUI::GetInstance();
            // A missing root or an object of another type gives null, which counts as not closed.
            // The visibility of the close button then decides alone.
            const auto* bar = dynamic_cast<CNavRollMenu*>(root ? root->GetObjectByID(kVolumeBarId) : nullptr);
            CGUIObject* close = Checked(kCloseButtonId, "ButtonClosingVolumeBar");
            if ((bar && bar->IsClosed()) || close->IsInvisible())
                break;
            close->DoClick(-1, -1);
            break;
        }
        // The stream form also lands here if it was not read, since its action 0 is neither 3 nor
        // 4.
        default:
            break;
        }
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", "CNavAdjustVolumeBarCmd::Do: Caught an exception.\n");
    }
}

void InstallMapOptionsCommandBuilders()
{
    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    streamed.navCloseMapPopupAdditionalCommand.Install([] { return new CNavCloseMapPopupAdditionalCommand(); });
    streamed.navHandleMapOptionsCmd.Install([] { return new CNavHandleMapOptionsCmd(); });
    streamed.navAdjustVolumeBarCmd.Install([] { return new CNavAdjustVolumeBarCmd(); });
    // Unlike the stream factories above, this one gets the button up front, so its command is
    // ready without ReadFromStream.
    GetMapClickBuilders().navHandleMapOptionsCmd.Install(
        [](int32_t button) -> CGUICommand* { return new CNavHandleMapOptionsCmd(button); });
}

void UninstallMapOptionsCommandBuilders()
{
    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    streamed.navCloseMapPopupAdditionalCommand.Install({});
    streamed.navHandleMapOptionsCmd.Install({});
    streamed.navAdjustVolumeBarCmd.Install({});
    // This slot belongs to another set than the three above. Left filled, it would let the switch
    // to the map dialog go on building options commands after the uninstall.
    GetMapClickBuilders().navHandleMapOptionsCmd.Install({});
}
