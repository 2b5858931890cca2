#pragma once
// The constructors of the commands and fillers that the frame and the controls build. Those
// classes live in the libraries above this one (the dialog fillers, the GUI commands), so the
// frame reaches each through a typed builder that the program installs at start; tests
// install recording fakes. A builder hands back the command as the handler's, as the
// constructor would. An empty builder is reported and thrown. Interface thread only.
#include <cstdint>
#include <functional>
#include <utility>

#include "app/popup_load_options.h"
#include "appcore/message_box_style.h"
#include "appcore/ui_ids.h"
#include "base/text_string.h"
#include "extcomp/gui/core/gui_trace.h"

class CGUICommand;
class CGUIObject;
class CNavCancellableCommand;
class CNavSearchDialogFiller;
class CNavSearchItemRequester;
class CNavSettingsControl;
struct SearchDialogIds;
class CBatteryIndicatorFormatter;
class CCalculationStateFormatter;
class CCentreGpsFormatter;
class CCompassIndicatorFormatter;
class CFromStreetFooterFormatter;
class CGPSIndicatorFormatter;
class CHeaderFormatter;
class CInfoWindowFormatter;
class CJunctionViewStateFormatter;
class CLogbookIndicatorFormatter;
class CManualCollisionFormatter;
class CMapStatusFormatter;
class COnMapTargetFormatter;
class CRouteOverviewFormatter;
class CSchematicFormatter;
class CSpeedLimitFormatter;
class CTMCIndicatorFormatter;
class CToStreetFooterFormatter;
class CTripIndicatorFormatter;
class CVolumeIndicatorFormatter;

template <class Signature> class CBuilder;

template <class R, class... Args> class CBuilder<R*(Args...)> {
public:
    using Function = std::function<R*(Args...)>;

    explicit CBuilder(const char* className) : m_className(className) {}
    CBuilder(const CBuilder&) = delete;
    CBuilder& operator=(const CBuilder&) = delete;

    // An empty function uninstalls.
    void Install(Function function) { m_function = std::move(function); }
    bool IsInstalled() const { return static_cast<bool>(m_function); }
    // What is installed, for an installer that wraps it.
    const Function& GetFunction() const { return m_function; }
    const char* GetClassName() const { return m_className; }

    R* operator()(Args... args) const
    {
        if (!m_function)
            throw CGUITrace::ReportError("ERROR: ", CTextString(m_className) + ": no builder installed.\n");
        return m_function(args...);
    }

private:
    const char* m_className;
    Function m_function;
};

// The stream constructors of the commands that dialog streams name by id, one slot per id of
// the command factory (the id after each). A slot builds the command unread; the factory
// lets it read its record.
struct CStreamedCommandBuilders {
    using Slot = CBuilder<CGUICommand*()>;
    Slot navOpenRollMenuCommand{"CNavOpenRollMenuCommand"};                                                     // 1
    Slot navCloseRollMenuCommand{"CNavCloseRollMenuCommand"};                                                   // 2
    Slot navCloseOpenRollMenuCommand{"CNavCloseOpenRollMenuCommand"};                                           // 3
    Slot navOpenAnimatePopupCommand{"CNavOpenAnimatePopupCommand"};                                             // 4
    Slot navCloseAnimatePopupCommand{"CNavCloseAnimatePopupCommand"};                                           // 5
    Slot navSwitchDialogCommand{"CNavSwitchDialogCommand"};                                                     // 6
    Slot navOpenEnlargeMenuCommand{"CNavOpenEnlargeMenuCommand"};                                               // 7
    Slot navCloseEnlargeMenuCommand{"CNavCloseEnlargeMenuCommand"};                                             // 8
    Slot navKeyboardCommand{"CNavKeyboardCommand"};                                                             // 9
    Slot navShowTaskbarCommand{"CNavShowTaskbarCommand"};                                                       // 10
    Slot navCloseMapPopupAdditionalCommand{"CNavCloseMapPopupAdditionalCommand"};                               // 11
    Slot navOpenMapPopupAdditionalCommand{"CNavOpenMapPopupAdditionalCommand"};                                 // 12
    Slot navClickedMapCtrlCommand{"CNavClickedMapCtrlCommand"};                                                 // 13
    Slot navCloseRoutePlanningSubMenuCommand{"CNavCloseRoutePlanningSubMenuCommand"};                           // 14
    Slot navOpenCloseCountryListCommand{"CNavOpenCloseCountryListCommand"};                                     // 15
    Slot navHandleVoicePopupCmd{"CNavHandleVoicePopupCmd"};                                                     // 16
    Slot navHandleMapOptionsCmd{"CNavHandleMapOptionsCmd"};                                                     // 17
    Slot navLoadPopupCmd{"CNavLoadPopupCmd"};                                                                   // 18
    Slot navDestroyPopupCmd{"CNavDestroyPopupCmd"};                                                             // 19
    Slot navHandleGPSPopupCmd{"CNavHandleGPSPopupCmd"};                                                         // 20
    Slot navAddressBookOptionsCmd{"CNavAddressBookOptionsCmd"};                                                 // 21
    Slot navHandleRouteManagerCmd{"CNavHandleRouteManagerCmd"};                                                 // 22
    Slot navHandleSettingsControlCommands{"CNavHandleSettingsControlCommands"};                                 // 23
    Slot navHandleSaveTargetPopupCmd{"CNavHandleSaveTargetPopupCmd"};                                           // 24
    Slot navHandleInfoPopupCmd{"CNavHandleInfoPopupCmd"};                                                       // 26
    Slot navHandleStoreRoutePopupCmd{"CNavHandleStoreRoutePopupCmd"};                                           // 27
    Slot navHandleSettingsPopupCmd{"CNavHandleSettingsPopupCmd"};                                               // 28
    Slot navHandleSettings2PopupCmd{"CNavHandleSettings2PopupCmd"};                                             // 29
    Slot navHandleHorizontalCyclicCommands{"CNavHandleHorizontalCyclicCommands"};                               // 30
    Slot navHandleFastAccessPopupCmd{"CNavHandleFastAccessPopupCmd"};                                           // 31
    Slot navDeleteRouteCmd{"CNavDeleteRouteCmd"};                                                               // 32
    Slot navHandleTMCStatusPopupCmd{"CNavHandleTMCStatusPopupCmd"};                                             // 33
    Slot issueMP3PlayerCmd{"CIssueMP3PlayerCmd"};                                                               // 34
    Slot messageBoxRequester{"CMessageBoxRequester"};                                                           // 35
    Slot navQuitProgramCommand{"CNavQuitProgramCommand"};                                                       // 36
    Slot navHandleTMCInformationSelectionPopupCmd{"CNavHandleTMCInformationSelectionPopupCmd"};                 // 38
    Slot naviControllerKeyCommand{"CNaviControllerKeyCommand"};                                                 // 39
    Slot navAdjustVolumeBarCmd{"CNavAdjustVolumeBarCmd"};                                                       // 40
    Slot navHandleLogbookPopupsCmd{"CNavHandleLogbookPopupsCmd"};                                               // 44
    Slot navOpenLogbookCmd{"CNavOpenLogbookCmd"};                                                               // 45
    Slot navHandleContactsCmd{"CNavHandleContactsCmd"};                                                         // 46
    Slot navDeleteDestinationCmd{"CNavDeleteDestinationCmd"};                                                   // 47
    Slot navScrollCmd{"CNavScrollCmd"};                                                                         // 48
    Slot navManualFourWayFocusCmd{"CNavManualFourWayFocusCmd"};                                                 // 49
    Slot navInitRoutePlanningInfoButtonCmd{"CNavInitRoutePlanningInfoButtonCmd"};                               // 50
    Slot navToggleTargetActionOptionsCmd{"CNavToggleTargetActionOptionsCmd"};                                   // 51
    Slot navScrollPageViewCmd{"CNavScrollPageViewCmd"};                                                         // 52
    Slot navSearchDialogBackButtonCmd{"CNavSearchDialogBackButtonCmd"};                                         // 53
    Slot navChangeResolutionCmd{"CNavChangeResolutionCmd"};                                                     // 54
    Slot navHandleSettingsOptionsCmd{"CNavHandleSettingsOptionsCmd"};                                           // 57
    Slot navExecSearchDiaFillerCmd{"CNavExecSearchDiaFillerCmd"};                                               // 58
    Slot navValidateIntermediateSearchResultStreamableCmd{"CNavValidateIntermediateSearchResultStreamableCmd"}; // 59
    Slot navHandleHardwareKeyPopupCmd{"CNavHandleHardwareKeyPopupCmd"};                                         // 60
    Slot navHandleWaitForSearchPopupCmd{"CNavHandleWaitForSearchPopupCmd"};                                     // 61
    Slot navHandleGPSSettingsPopupCmd{"CNavHandleGPSSettingsPopupCmd"};                                         // 62
    Slot navHandleGPSDetectionPopupCmd{"CNavHandleGPSDetectionPopupCmd"};                                       // 63
    Slot navStartDemoPlayerCmd{"CNavStartDemoPlayerCmd"};                                                       // 65
    Slot navRefreshRouteListCmd{"CNavRefreshRouteListCmd"};                                                     // 66
    Slot navUnblockRouteListCmd{"CNavUnblockRouteListCmd"};                                                     // 67
    Slot navShowRouteListBackCmd{"CNavShowRouteListBackCmd"};                                                   // 68
    Slot navRouteListActivateRefreshBtnCmd{"CNavRouteListActivateRefreshBtnCmd"};                               // 69
    Slot dialerCmd{"CDialerCmd"};                                                                               // 70
    Slot handleSettingOptionsCommands{"CHandleSettingOptionsCommands"};                                         // 71
    Slot navHandlePowerWarningPopupCmd{"CNavHandlePowerWarningPopupCmd"};                                       // 72
    Slot naviBackKeyCommand{"CNaviBackKeyCommand"};                                                             // 73
    Slot navLeaveSettingsCmd{"CNavLeaveSettingsCmd"};                                                           // 74
    Slot navHandlePinProtectionPopupCmd{"CNavHandlePinProtectionPopupCmd"};                                     // 75
};

struct CAppBuilders {
    // (dialog number, parent object id, fade rectangle id, follow-up command taken over, options)
    CBuilder<CGUICommand*(ui::DialogId, ui::ObjectId, ui::ObjectId, CGUICommand*, PopupLoadOptions)> navLoadPopupCmd{
        "CNavLoadPopupCmd"};
    // (button, source dialog, fade rectangle, destroy keyboard, origin)
    CBuilder<CGUICommand*(int32_t, int32_t, ui::ObjectId, bool, int32_t)> navHandleSaveTargetPopupCmd{
        "CNavHandleSaveTargetPopupCmd"};
    // (button, mode, fade rectangle id, destroy keyboard)
    CBuilder<CGUICommand*(int32_t, int32_t, ui::ObjectId, bool)> navHandleStoreRoutePopupCmd{
        "CNavHandleStoreRoutePopupCmd"};
    // Posted once by the selector description behaviour.
    CBuilder<CGUICommand*()> navSelectorDescriptionCmd{"CNavSelectorDescriptionCmd"};
    // The information popup's body filler for one entry of its header: (result handle, sub
    // id, target object id, popup mode); the installer makes the body formatter from the
    // handle, the sub id and the mode.
    CBuilder<CGUICommand*(int32_t, int32_t, ui::ObjectId, int32_t)> infoPopupBodyFillerCmd{"CInfoPopupBodyFillerCmd"};
    // The click command of an arrow of the horizontal cyclic control: (direction 1 left or 2
    // right, resume flag).
    CBuilder<CGUICommand*(int32_t, bool)> navHandleHorizontalCyclicCommands{"CNavHandleHorizontalCyclicCommands"};
    // The keyboard's layout switches: (hidden button id, closing menu id, new button id,
    // opening menu id, parent-disable flag).
    CBuilder<CNavCancellableCommand*(ui::ObjectId, ui::ObjectId, ui::ObjectId, ui::ObjectId, bool)>
        navCloseOpenRollMenuCommand{"CNavCloseOpenRollMenuCommand"};
    // One key of the on-screen keyboard: (UTF-16 code of the key).
    CBuilder<CGUICommand*(int32_t)> navKeyboardCommand{"CNavKeyboardCommand"};
    CStreamedCommandBuilders streamed;
    // The demo player's fillers: (target object id); the installer makes the formatter, the
    // initial one for the inactivity time span, the frame one for the next frame.
    CBuilder<CGUICommand*(ui::ObjectId)> demoPlayerInitialFillerCmd{"CDemoPlayerInitialFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId)> demoPlayerFillerCmd{"CDemoPlayerFillerCmd"};
    // The search dialogs' filler: (target object id, formatter taken over, the dialog's objects).
    CBuilder<CNavSearchDialogFiller*(ui::ObjectId, CNavSearchItemRequester*, const SearchDialogIds&)>
        searchDialogFillerCmd{"CSearchDialogFillerCmd"};
    // The map control's route information fillers in the calculate-route mode: (target object
    // id, 576 the target index wrap, 577 the route section info wrap); the installer makes the
    // CTargetIndexFormatter or the CRouteSectionInfoFormatter the filler owns.
    CBuilder<CGUICommand*(ui::ObjectId)> targetIndexFillerCmd{"CTargetIndexFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId)> routeSectionInfoFillerCmd{"CRouteSectionInfoFillerCmd"};
    // The country list's command for code: (list id, mode: 0 toggle, 1 close, 2 open), without
    // a filler command. The search dialog filler posts it once to open the list afresh.
    CBuilder<CGUICommand*(ui::ObjectId, int32_t)> navOpenCloseCountryListCommand{"CNavOpenCloseCountryListCommand"};
    // The start's first switch: (source dialog, target type, focus object id, check flag,
    // flag).
    CBuilder<CGUICommand*(ui::DialogId, ui::DialogId, ui::ObjectId, bool, bool)> navSwitchDialogCommand{
        "CNavSwitchDialogCommand"};
    // (show flag): the taskbar is shown or hidden when the command runs.
    CBuilder<CGUICommand*(bool)> navShowTaskbarCommand{"CNavShowTaskbarCommand"};
    // The map screen's persistent fillers, which the map control bridge builds in sets:
    // (target object id, formatter). The builder takes the formatter over whenever it returns.
    CBuilder<CGUICommand*(ui::ObjectId, CHeaderFormatter*)> headerFillerCmd{"CHeaderFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CInfoWindowFormatter*)> infoWindowFillerCmd{"CInfoWindowFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CTripIndicatorFormatter*)> tripIndicatorFillerCmd{"CTripIndicatorFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CSchematicFormatter*)> schematicFillerCmd{"CSchematicFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CFromStreetFooterFormatter*)> fromStreetFooterFillerCmd{
        "CFromStreetFooterFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CToStreetFooterFormatter*)> toStreetFooterFillerCmd{"CToStreetFooterFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CSpeedLimitFormatter*)> speedLimitFillerCmd{"CSpeedLimitFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CJunctionViewStateFormatter*)> mapJunctionViewFillerCmd{
        "CMapJunctionViewFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CManualCollisionFormatter*)> tmcNextManualCollisionFillerCmd{
        "CTMCNextManualCollisionFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CMapStatusFormatter*)> mapOptionsFillerCmd{"CMapOptionsFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CCentreGpsFormatter*)> centerGPSFillerCmd{"CCenterGPSFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, COnMapTargetFormatter*)> onMapSelectedTargetFillerCmd{
        "COnMapSelectedTargetFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CRouteOverviewFormatter*)> calculateRouteModeFillerCmd{
        "CCalculateRouteModeFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CBatteryIndicatorFormatter*)> statusBatteryFillerCmd{"CStatusBatteryFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CCompassIndicatorFormatter*)> statusDirectionFillerCmd{
        "CStatusDirectionFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CGPSIndicatorFormatter*)> statusGPSFillerCmd{"CStatusGPSFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CLogbookIndicatorFormatter*)> statusLogbookFillerCmd{"CStatusLogbookFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CTMCIndicatorFormatter*)> statusTMCFillerCmd{"CStatusTMCFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CVolumeIndicatorFormatter*)> statusSoundFillerCmd{"CStatusSoundFillerCmd"};
    // The map control's new-frame filler has no formatter.
    CBuilder<CGUICommand*(ui::ObjectId)> mapCtrlFillerCmd{"CMapCtrlFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CVolumeIndicatorFormatter*)> volumeFillerCmd{"CVolumeFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId, CCalculationStateFormatter*)> checkCalculationFillerCmd{
        "CCheckCalculationFillerCmd"};
    // The information popup's handler as code builds it: (popup dialog number, parent object
    // id, fade rectangle id, button, search mode, entry index).
    CBuilder<CGUICommand*(ui::DialogId, ui::ObjectId, ui::ObjectId, int32_t, int32_t, int32_t)> navHandleInfoPopupCmd{
        "CNavHandleInfoPopupCmd"};
    // CNavLoadPopupCmd as creators set it up after construction: the constructor's values, then
    // SetModalDialog and the started flag (set for a popup already on screen, which the
    // command then does not load again).
    CBuilder<CGUICommand*(ui::DialogId, ui::ObjectId, ui::ObjectId, CGUICommand*, PopupLoadOptions, bool, bool)>
        navLoadPopupCmdSetUp{"CNavLoadPopupCmd"};
    // The wait-for-GPS box: (follow-up, right button's label, right button's command); an empty
    // label gives the one-button box and leaves the right command alone. Registered, not posted.
    CBuilder<CGUICommand*(CGUICommand*, const CTextString&, CGUICommand*)> waitForGPSRequester{"CWaitForGPSRequester"};
    // The history's switch of the map dialog into a map mode: (mode 0 to 2). Registered, not
    // posted.
    CBuilder<CGUICommand*(int32_t)> navMapModeSwitchFromDiaCmd{"CNavMapModeSwitchFromDiaCmd"};
    // The load command of a popup that already shows: navLoadPopupCmd's arguments, then the
    // popup-loaded flag, preset so that the command does not load the dialog again.
    CBuilder<CGUICommand*(ui::DialogId, ui::ObjectId, ui::ObjectId, CGUICommand*, PopupLoadOptions, bool)>
        navLoadShownPopupCmd{"CNavLoadPopupCmd"};
    // The TMC message popup's action as code builds it: (button value, message id).
    CBuilder<CGUICommand*(int32_t, uint32_t)> navTmcPopupActionCmd{"CNavTmcPopupActionCmd"};
    // The fast access popup's handler as code builds it: (button, value, fade rectangle id).
    CBuilder<CGUICommand*(int32_t, int32_t, ui::ObjectId)> navHandleFastAccessPopupCmd{"CNavHandleFastAccessPopupCmd"};
    // A popup's close animation as code builds it: (popup object id, fade rectangle id, focus
    // object id, 0 for the root's first focusable; follow-up command taken over, may be null).
    CBuilder<CGUICommand*(int32_t, ui::ObjectId, ui::ObjectId, CGUICommand*)> navCloseAnimatePopupCommand{
        "CNavCloseAnimatePopupCommand"};
    // An entry button of the abstract route view: (the entry's result handle).
    CBuilder<CGUICommand*(int32_t)> navNavigateToResultCmd{"CNavNavigateToResultCmd"};
    // The voice command popup's handler as code builds it: (state, parent object id).
    CBuilder<CGUICommand*(int32_t, ui::ObjectId)> navHandleVoicePopupCmd{"CNavHandleVoicePopupCmd"};
    // A popup's closing as code builds it: (popup dialog number, fade rectangle id, destroy
    // keyboard, follow-up taken over, posted once the popup has gone).
    CBuilder<CGUICommand*(ui::DialogId, ui::ObjectId, bool, CGUICommand*)> navDestroyPopupCmd{"CNavDestroyPopupCmd"};
    // The fast access popup's fillers: (target object id); the installer makes the list
    // entries formatter or the favourite category's title formatter the filler owns.
    CBuilder<CGUICommand*(ui::ObjectId)> fastAccessPopupFillerCmd{"CFastAccessPopupFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId)> fastAccessPopupTitleFillerCmd{"CFastAccessPopupTitleFillerCmd"};
    // The enlarge menu commands as code builds them, over objects: (old button, new button,
    // menu, fade rectangle id); the menu must be an enlarge menu.
    CBuilder<CGUICommand*(CGUIObject*, CGUIObject*, CGUIObject*, ui::ObjectId)> navOpenEnlargeMenuCommand{
        "CNavOpenEnlargeMenuCommand"};
    CBuilder<CGUICommand*(CGUIObject*, CGUIObject*, CGUIObject*, ui::ObjectId)> navCloseEnlargeMenuCommand{
        "CNavCloseEnlargeMenuCommand"};
    // A route planning point's menu: (point button, label button, menu, fade rectangle id,
    // y offset 16.16, align flag, y delta 16.16).
    CBuilder<CGUICommand*(CGUIObject*, CGUIObject*, CGUIObject*, ui::ObjectId, int32_t, bool, int32_t)>
        navOpenRoutePlanningEntryMenuCommand{"CNavOpenRoutePlanningEntryMenuCommand"};
    // The route list's block check boxes un-grey the refresh button.
    CBuilder<CGUICommand*()> navRouteListActivateRefreshBtnCmd{"CNavRouteListActivateRefreshBtnCmd"};
    // The enter destination button's filler: (button id, command for a set flag 0, command for
    // a clear flag 0), both prepared commands registered and taken over; the installer makes
    // the CTargetSelectionFormatter. Posted once.
    CBuilder<CGUICommand*(ui::ObjectId, CGUICommand*, CGUICommand*)> enterDestinationButtonFillerCmd{
        "CEnterDestinationButtonFillerCmd"};
    // The exit button's filler: (button id); the installer makes the formatter. Posted once.
    CBuilder<CGUICommand*(ui::ObjectId)> exitApplicationButtonFillerCmd{"CExitApplicationButtonFillerCmd"};
    // The map dialog's add-on entries of the option menus: (target object id, 150); the
    // installer makes the formatter. Executed once by the switch to the map dialog.
    CBuilder<CGUICommand*(ui::ObjectId)> mapOptionsListExtAppButtonFillerCmd{"CMapOptionsListExtAppButtonFillerCmd"};
    CBuilder<CGUICommand*(ui::ObjectId)> mapOptionsFavoriteExtAppButtonFillerCmd{
        "CMapOptionsFavoriteExtAppButtonFillerCmd"};
    // A popup's open animation as code builds it: (animated popup object id, fade rectangle id,
    // follow-up, owned follow-up flag).
    CBuilder<CGUICommand*(int32_t, ui::ObjectId, CGUICommand*, bool)> navOpenAnimatePopupCommand{
        "CNavOpenAnimatePopupCommand"};
    // The map popup's open step as code builds it: (button).
    CBuilder<CGUICommand*(int32_t)> navOpenMapPopupAdditionalCommand{"CNavOpenMapPopupAdditionalCommand"};
    // The PIN popups' handler as code builds it: (popup dialog number, button or mode).
    CBuilder<CGUICommand*(ui::DialogId, int32_t)> navHandlePinProtectionPopupCmd{"CNavHandlePinProtectionPopupCmd"};
    // The settings list's commands as its filler builds them: a settings control's command
    // bound to that control, and an option's note button command (the note's text id).
    CBuilder<CGUICommand*(CNavSettingsControl*)> navHandleSettingsControlCommands{"CNavHandleSettingsControlCommands"};
    CBuilder<CGUICommand*(int32_t)> navSettingsOptionNoteCmd{"CNavSettingsOptionNoteCmd"};
    // The avoid or ignore toggle of one entry of the traffic message list: (message id).
    CBuilder<CGUICommand*(int32_t)> navToggleTMCMessageModeCmd{"CNavToggleTMCMessageModeCmd"};
    // A message box with one button, as code builds it from text ids: (message text id, icon
    // kind, button label text id, button command taken over (may be null), style). Registered,
    // not posted.
    CBuilder<CGUICommand*(ui::TextId, int32_t, ui::TextId, CGUICommand*, MessageBoxStyle)> messageBoxRequester{
        "CMessageBoxRequester"};
    // The power warning popup's handler as code builds it: (button, warning state, warning
    // text, fade rectangle id); the application services open the popup with button 0.
    CBuilder<CGUICommand*(int32_t, int32_t, const CTextString&, ui::ObjectId)> navHandlePowerWarningPopupCmd{
        "CNavHandlePowerWarningPopupCmd"};
    // The map popup's button handler as code builds it: (button value).
    CBuilder<CGUICommand*(int32_t)> navCloseMapPopupAdditionalCommand{"CNavCloseMapPopupAdditionalCommand"};
    // The refill of a search dialog as code builds it: (dialog object id, skip flag). Run once by
    // the frame when navigation management asks for the refill.
    CBuilder<CGUICommand*(int32_t, bool)> navExecSearchDiaFillerCmd{"CNavExecSearchDiaFillerCmd"};
};

// The process's builders, empty until the program installs them.
CAppBuilders& GetAppBuilders();
