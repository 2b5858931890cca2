/*
 * Builds the interface commands that callers request through IAppCoreCommandFactory, so they need
 * only that interface and not the command classes. One factory object without state sits in a
 * service slot from the install call until the uninstall call. Each method creates a new command
 * and returns it as a raw pointer; nothing here runs, posts or keeps it. The message and question
 * boxes share one set of display options, and the border popup is the one case where two commands
 * are built together.
 */
#include "app/commands/app_core_commands.h"

#include <memory>

#include "app/commands/info_popup_commands.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/map_mode_commands.h"
#include "app/commands/program_commands.h"
#include "app/commands/requester.h"
#include "app/commands/setting_requesters.h"
#include "appcore/app_core_services.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "navmgmt/device/logbook_cmds.h"
#include "navmgmt/frame/localised_text.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/map/map_view_mode_cmds.h"
#include "navmgmt/route/route_blocking_cmds.h"
#include "navmgmt/route/route_cmds.h"

namespace {

// The border popup: dialog 25 over the map dialog, faded, filled by the info popup handler.
constexpr ui::DialogId kBorderPopupDialog = ui::DLG_INFO_POPUP;
constexpr ui::ObjectId kMapDialogObject = ui::OBJ_MAP_ROOT;
constexpr ui::ObjectId kFadeRectangle = ui::OBJ_FADE_RECTANGLE;
constexpr int32_t kBorderSearchMode = 2;
constexpr int32_t kNoEntry = -1;

// Every requester of the main object fades in, does not scroll and goes after one answer.
constexpr bool kFade = true;
constexpr bool kScrollable = false;
constexpr bool kOneShot = true;

class CAppCoreCommands : public IAppCoreCommandFactory {
public:
    CGUICommand* MakeBorderInfoPopup() override
    {
        // Handler and loader get the same dialog, parent and fade rectangle, so a change to one of
        // these ids has to reach both. The handler goes into the loader and is not returned
        // separately.
        auto* handler = new CNavHandleInfoPopupCmd(kBorderPopupDialog, kMapDialogObject, kFadeRectangle,
                                                   CNavHandleInfoPopupCmd::kFill, kBorderSearchMode, kNoEntry);
        return new CNavLoadPopupCmd(kBorderPopupDialog, kMapDialogObject, kFadeRectangle, handler, {});
    }
    // Null means no follow-up; MakeSetMapViewModeThen builds the same command with one.
    CGUICommand* MakeSetMapViewMode(int32_t mode) override { return new CSetMapViewModeCmd(mode, nullptr); }
    CGUICommand* MakeSetMapViewModeThen(int32_t mode, CGUICommand* followUp) override
    {
        return new CSetMapViewModeCmd(mode, followUp);
    }
    CGUICommand* MakeCalculateRoute(int32_t mode) override { return new CCalculateRouteCmd(mode); }
    CGUICommand* MakeCalculateRoutePlan(int32_t mode) override { return new CCalculateRoutePlanCmd(mode); }
    CGUICommand* MakeShowRouteOnMap() override { return new CShowRouteOnMapCmd(); }
    CGUICommand* MakeOpenLogbook(int32_t mode) override { return new CNavOpenLogbookCmd(mode); }
    CGUICommand* MakeFinishLogbookTrip() override { return new CFinishLogbookTripCmd(); }
    CGUICommand* MakeMapModeChange(int32_t mode) override { return new CNavMapModeChangeCommand(mode); }
    CGUICommand* MakeWaitForGps(CGUICommand* command) override { return new CWaitForGPSRequester(command); }
    CGUICommand* MakeMessageBox(const std::wstring& text, int32_t iconKind, int32_t buttonText) override
    {
        // c_str() hands the text over up to its first null character, so anything after an
        // embedded null is lost. The button label is looked up here, when the command is made. The
        // null pointer fills the place of the button's command.
        return new CMessageBoxRequester(CTextString(text.c_str()), iconKind, navmgmt::Localised(buttonText), nullptr,
                                        {.fade = kFade, .scrollable = kScrollable, .oneShot = kOneShot});
    }
    // Both texts stay ids here, whereas MakeMessageBox takes finished text and resolves its button
    // label at once.
    CGUICommand* MakeMessageBoxOfText(ui::TextId text, int32_t iconKind, ui::TextId buttonText) override
    {
        return new CMessageBoxRequester(text, iconKind, buttonText, nullptr,
                                        {.fade = kFade, .scrollable = kScrollable, .oneShot = kOneShot});
    }
    // The first button only closes the box; the second runs the command.
    CGUICommand* MakeQuestionBox(ui::TextId text, int32_t iconKind, ui::TextId closeText, ui::TextId confirmText,
                                 CGUICommand* command) override
    {
        // Each button is a pair of label and command, so the order of these arguments decides
        // which button runs the command.
        return new CMessageBoxRequester(text, iconKind, closeText, nullptr, confirmText, command,
                                        {.fade = kFade, .scrollable = kScrollable, .oneShot = kOneShot});
    }
};

} // namespace

void InstallAppCoreCommands()
{
    // The slot holds the factory by shared pointer, so nothing else has to keep it alive.
    ServiceSlot<IAppCoreCommandFactory>::InstallObject(std::make_shared<CAppCoreCommands>());
}

void UninstallAppCoreCommands()
{
    // Commands made earlier hold no pointer to the factory and are unaffected by its removal.
    ServiceSlot<IAppCoreCommandFactory>::Clear();
}
